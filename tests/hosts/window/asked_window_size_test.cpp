// A window size asked for (--window-size, the size a window was left at):
// taken as it is where the screen has room for it, else made smaller in its
// own shape, into the room the scales are fitted to.
#include <gtest/gtest.h>

#include <string>

#include "hosts/window/window_size.h"

namespace {

using hosts::WindowSize;

TEST(AskedWindowSize, FitsTheScreenInItsOwnShape) {
  const struct {
    const char* name;
    WindowSize asked;
    WindowSize usable;
    WindowSize expected;
  } cases[] = {
      {"ThatFits", {900, 500}, {1600, 1200}, {900, 500}},
      {"TheWholeScreen", {1600, 1200}, {1600, 1200}, {1600, 1200}},
      {"Tiny", {1, 1}, {1600, 1200}, {1, 1}},
      {"TooWide", {3000, 1000}, {1600, 1200}, {1440, 480}},
      {"TooTall", {1000, 3000}, {1600, 1200}, {360, 1080}},
      {"TooLargeBothWays", {3200, 2400}, {1600, 1200}, {1440, 1080}},
      {"JustTooTall", {1600, 1201}, {1600, 1200}, {1438, 1080}},
      {"AThinLineKeepsAPixel", {32767, 1}, {1600, 1200}, {1440, 1}},
      {"OnAnUnknownScreen", {32767, 32767}, {0, 0}, {32767, 32767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hosts::AskedWindowSize(c.asked, c.usable), c.expected) << c.name;
  }
}

}  // namespace
