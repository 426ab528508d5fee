/*
 * Checks how ChooseVideoDrivers turns three environment values into either a list of drivers with
 * their displays or the decision to leave the choice to SDL. A null pointer stands for an unset
 * variable, and an empty one gives the same result.
 */
#include "hosts/window/video_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  const char* sdl_videodriver;
  const char* display;
  const char* wayland_display;
  bool sdl_chooses;
  // The order counts, as the lists are compared element by element: with both displays set, x11
  // comes before wayland.
  std::vector<std::string> drivers;  // "name display"
};

class ChooseVideoDrivers : public testing::TestWithParam<Case> {};

TEST_P(ChooseVideoDrivers, OnlyADesktopSessionsDriversUnlessOneIsNamed) {
  const Case& c = GetParam();
  const hosts::VideoDriverChoice choice =
      hosts::ChooseVideoDrivers(c.sdl_videodriver, c.display, c.wayland_display);
  EXPECT_EQ(choice.sdl_chooses, c.sdl_chooses);
  std::vector<std::string> drivers;
  for (const hosts::VideoDriver& d : choice.drivers) drivers.push_back(d.name + " " + d.display);
  EXPECT_EQ(drivers, c.drivers);
}

// A named driver wins over a display: "offscreen" with ":0" sets sdl_chooses and leaves the list
// empty. The rows spell out Case because testing::Values cannot deduce a type from bare braces.
INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseVideoDrivers,
    testing::Values(
        Case{"Nothing", nullptr, nullptr, nullptr, false, {}},
        Case{"EmptyVariables", "", "", "", false, {}},
        Case{"X", nullptr, ":0", nullptr, false, {"x11 :0"}},
        Case{"SshForwarding", nullptr, "localhost:10.0", nullptr, false, {"x11 localhost:10.0"}},
        Case{"Wayland", nullptr, nullptr, "wayland-0", false, {"wayland wayland-0"}},
        Case{"XWaylandXFirstAsSdlHasIt",
             nullptr,
             ":1",
             "wayland-0",
             false,
             {"x11 :1", "wayland wayland-0"}},
        // Offscreen, dummy or KMSDRM only when named.
        Case{"NamedDriver", "offscreen", ":0", nullptr, true, {}},
        Case{"NamedConsoleDriver", "kmsdrm", nullptr, nullptr, true, {}}),
    [](const testing::TestParamInfo<Case>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
