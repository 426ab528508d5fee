#include "hosts/window/picture_area.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using hosts::Prescale;
using hosts::Rect;

struct AreaCase {
  const char* name;
  int width, height;
  Rect area;
};

// gtest names a failing case by this, not by its bytes.
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }

class PictureArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(PictureArea, IsTheLargestCentred4By3Area) {
  const AreaCase& c = GetParam();
  EXPECT_EQ(hosts::PictureArea(c.width, c.height), c.area);
}

const AreaCase AreaCases[] = {
    {"Default", 1280, 960, {0, 0, 1280, 960}},
    {"Wide", 1920, 1080, {240, 0, 1440, 1080}},
    {"Square", 800, 800, {0, 100, 800, 600}},
    {"HiDpiSixteenByTen", 2560, 1600, {213, 0, 2133, 1600}},
    {"Strip", 1000, 100, {433, 0, 133, 100}},
    {"Tall", 480, 1000, {0, 320, 480, 360}},
    {"OddPixelOver", 641, 480, {0, 0, 640, 480}},
    {"Tiny", 3, 1, {1, 0, 1, 1}},
    {"Minimised", 0, 0, {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Windows, PictureArea, ::testing::ValuesIn(AreaCases),
                         [](const ::testing::TestParamInfo<AreaCase>& p) {
                           return std::string(p.param.name);
                         });

struct PrescaleCase {
  const char* name;
  int source_width, source_height;
  int width, height;  // of the window
  Prescale factors;
};

// gtest names a failing case by this, not by its bytes.
void PrintTo(const PrescaleCase& c, std::ostream* out) { *out << c.name; }

class PrescaleFactors : public ::testing::TestWithParam<PrescaleCase> {};

TEST_P(PrescaleFactors, AreTheFewestWholeEnlargementsThatFillTheArea) {
  const PrescaleCase& c = GetParam();
  EXPECT_EQ(hosts::PrescaleFactors(c.source_width, c.source_height,
                                   hosts::PictureArea(c.width, c.height)),
            c.factors);
}

const PrescaleCase PrescaleCases[] = {
    {"FrameInDefault", 320, 200, 1280, 960, {4, 5}},
    {"TextInDefault", 720, 400, 1280, 960, {2, 3}},
    {"FrameInFullHd", 320, 200, 1920, 1080, {5, 6}},
    {"TextInFullHd", 720, 400, 1920, 1080, {2, 3}},
    {"TextAtItsOwnSize", 720, 400, 720, 540, {1, 2}},
    {"FrameExactlyFourTimes", 320, 200, 1280, 800, {4, 4}},
    {"FrameInStrip", 320, 200, 1000, 100, {1, 1}},
    {"FrameAtScaleOne", 320, 200, 640, 480, {2, 3}},
};

INSTANTIATE_TEST_SUITE_P(Windows, PrescaleFactors, ::testing::ValuesIn(PrescaleCases),
                         [](const ::testing::TestParamInfo<PrescaleCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(SharpScaling, TheSmoothFitShrinksByLessThanHalf) {
  // Enlarged by whole pixels to at least the area, the picture is fitted to it
  // by a factor in (1/2, 1]: an output pixel spans less than two enlarged
  // ones, so at an edge between two source pixels at most one output pixel
  // takes a blend, and no source pixel is skipped.
  for (int width = 320; width <= 3840; width += 37) {
    for (int height = 200; height <= 2400; height += 53) {
      const Rect area = hosts::PictureArea(width, height);
      for (const auto& [sw, sh] : {std::pair{320, 200}, std::pair{720, 400}}) {
        const Prescale k = hosts::PrescaleFactors(sw, sh, area);
        EXPECT_LE(area.w, sw * k.x);
        EXPECT_LE(area.h, sh * k.y);
        if (area.w >= sw) {
          EXPECT_GT(2 * area.w, sw * k.x) << width << "x" << height;
        }
        if (area.h >= sh) {
          EXPECT_GT(2 * area.h, sh * k.y) << width << "x" << height;
        }
      }
    }
  }
}

struct Window {
  int output_width, output_height, width, height;
};

// Moves the pointer by (dx, dy) points in steps of one point; the driver's total.
std::pair<int, int> MoveInSteps(hosts::MouseScaler& m, const Window& w, int dx, int dy) {
  const Rect area = hosts::PictureArea(w.output_width, w.output_height);
  int x = 0, y = 0;
  for (int i = 0; i < std::abs(dx); ++i)
    x += m.Move(dx > 0 ? 1 : -1, 0, area, w.output_width, w.output_height, w.width, w.height).first;
  for (int i = 0; i < std::abs(dy); ++i)
    y +=
        m.Move(0, dy > 0 ? 1 : -1, area, w.output_width, w.output_height, w.width, w.height).second;
  return {x, y};
}

TEST(MouseScaling, TheWidthOfThePictureIs640UnitsAndItsHeight200) {
  struct Case {
    const char* name;
    Window window;
    int picture_width_points, picture_height_points;
  } cases[] = {
      {"Default", {1280, 960, 1280, 960}, 1280, 960},
      {"HiDpi", {2560, 1920, 1280, 960}, 1280, 960},
      {"LetterBoxed", {1920, 1080, 1920, 1080}, 1440, 1080},
      {"HiDpiLetterBoxed", {3840, 2160, 1920, 1080}, 1440, 1080},
      {"Small", {333, 250, 333, 250}, 333, 250},
  };
  for (const Case& c : cases) {
    hosts::MouseScaler m;
    EXPECT_EQ(MoveInSteps(m, c.window, c.picture_width_points, c.picture_height_points),
              std::make_pair(640, 200))
        << c.name;
    EXPECT_EQ(MoveInSteps(m, c.window, -c.picture_width_points, -c.picture_height_points),
              std::make_pair(-640, -200))
        << c.name;
  }
}

TEST(MouseScaling, OneBigMoveIsTheSumOfSmallOnes) {
  const Window w{1280, 960, 1280, 960};
  const Rect area = hosts::PictureArea(w.output_width, w.output_height);
  hosts::MouseScaler m;
  EXPECT_EQ(m.Move(640, 480, area, 1280, 960, 1280, 960), std::make_pair(320, 100));
  // A point is half a unit across: two of them make one, whichever way.
  EXPECT_EQ(m.Move(1, 0, area, 1280, 960, 1280, 960).first, 0);
  EXPECT_EQ(m.Move(1, 0, area, 1280, 960, 1280, 960).first, 1);
  EXPECT_EQ(m.Move(-1, 0, area, 1280, 960, 1280, 960).first, -1);
  EXPECT_EQ(m.Move(-1, 0, area, 1280, 960, 1280, 960).first, 0);
}

TEST(MouseScaling, AMinimisedWindowMovesNothing) {
  hosts::MouseScaler m;
  EXPECT_EQ(m.Move(10, 10, hosts::Rect{}, 0, 0, 0, 0), std::make_pair(0, 0));
}

}  // namespace
