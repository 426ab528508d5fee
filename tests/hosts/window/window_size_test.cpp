/*
 * Checks the opening size worked out from a scale and a usable screen area, and the largest size
 * taken from a list of screens.
 */
#include "hosts/window/window_size.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/window/picture_area.h"

namespace {

using hosts::WindowSize;

struct Case {
  const char* name;
  int scale;
  // 0 x 0 stands for an unknown screen and sets no limit: scale 8 then gives the full 5120 x 3840.
  WindowSize usable;
  WindowSize expected;
};

class InitialWindowSize : public testing::TestWithParam<Case> {};

TEST_P(InitialWindowSize, FitsTheScreenAt4By3) {
  const Case& c = GetParam();
  const WindowSize size = hosts::InitialWindowSize(c.scale, c.usable);
  EXPECT_EQ(size, c.expected);
  // The picture must fill the window from corner to corner, with no bars.
  EXPECT_EQ(hosts::PictureArea(size.width, size.height),
            (hosts::Rect{0, 0, size.width, size.height}));
}

// Sizes that don't fit shrink to nine tenths of the tighter side: 1080 gives 972 high, and 972 * 4
// / 3 = 1296 wide.
INSTANTIATE_TEST_SUITE_P(
    Screens, InitialWindowSize,
    testing::Values(Case{"DefaultOnALargeScreen", 0, {1920, 1080}, {1280, 960}},
                    Case{"DefaultOnASmallScreen", 0, {1024, 768}, {921, 691}},
                    Case{"DefaultOnAnUnknownScreen", 0, {0, 0}, {1280, 960}},
                    Case{"ScaleThatFits", 2, {1920, 1200}, {1280, 960}},
                    Case{"ScaleOne", 1, {1024, 768}, {640, 480}},
                    Case{"ScaleTooTallForTheScreen", 3, {1920, 1080}, {1296, 972}},
                    Case{"ScaleEightOnAnyScreen", 8, {3840, 2160}, {2592, 1944}},
                    Case{"ScaleOnAnUnknownScreen", 8, {0, 0}, {5120, 3840}}),
    [](const testing::TestParamInfo<Case>& param_info) {
      // GoogleTest needs these unique, in letters and digits.
      return std::string(param_info.param.name);
    });

TEST(LargestWindowSize, IsTheLargestScreenEachWay) {
  EXPECT_EQ(hosts::LargestWindowSize({{1600, 1200}}), (WindowSize{1600, 1200}));
  EXPECT_EQ(hosts::LargestWindowSize({{1920, 1080}, {1200, 1920}}), (WindowSize{1920, 1920}));
  // Without a screen to go by, a large screen of today.
  EXPECT_EQ(hosts::LargestWindowSize({}), (WindowSize{3840, 2160}));
}

}  // namespace
