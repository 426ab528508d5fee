/*
 * Checks DrawSegment, which walks from its first end to its second and draws the visible points in
 * one of three modes: Plain sets the point, Skirt numbers it from Display.FillColor, and Ridge
 * sets it and hangs a numbered skirt below. The first tests spell out small frames by hand; the
 * last compares whole frames with ReferenceSegment on random segments. Fill colour and roughness
 * are shared state read during the walk, so they must be set before the call, and a mode set
 * clears the frame between drawings.
 */
#include "display/segment.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "devices/vga.h"
#include "display/state.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "terrain/generator.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

using display::Display;
using display::DrawSegment;
using display::SegmentMode;

struct Point {
  int x, y;
};

class SegmentTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    devices::InitVga();
    devices::SetVideoMode(platform::GraphicsMode);
    // Roughness 1 gives a skirt of 6 rows, which the ridge tests count on unless they set their
    // own.
    terrain::Terrain.Roughness = 1.0f;
    Display.FillColor = 0;
  }

  static uint8_t At(int x, int y) {
    return platform::FrameMemory().bytes[static_cast<std::size_t>(y * 320 + x)];
  }

  // Bytes of the whole 64 KiB segment that are not 0: a point drawn where it
  // should not be lands somewhere in here.
  static int DrawnBytes() {
    // A point drawn in colour 0 is not counted, so the tests that count choose fill colours whose
    // numbers do not wrap round to 0.
    int n = 0;
    for (const uint8_t b : platform::FrameMemory().bytes) n += b != 0;
    return n;
  }

  // Column x, rows from..to, as the frame holds them.
  static std::vector<int> Column(int x, int from, int to) {
    std::vector<int> out;
    for (int y = from; y <= to; ++y) out.push_back(At(x, y));
    return out;
  }
};

// Ramp(100, 6) is 100 to 105: a full skirt at roughness 1 and fill colour 100.
std::vector<int> Ramp(int first, int count, int step = 1) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + i * step);
  return out;
}

// Skirt mode numbers every point of the walk (Display.FillColor + i), so the frame
// shows both where the walk went and in which order.
TEST_F(SegmentTest, WalkVisitsThesePointsInThisOrder) {
  struct Case {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<Point> points;
  };
  // In the tie case the longer difference is 2 and the shorter 1, so the error starts at 2 * 1 - 2
  // = 0. That steps diagonally to (1, 1) and leaves -2, which steps along x alone to (2, 1).
  // Direction matters too: at row 55 the steep line is in column 32 going down but in column 31
  // going up.
  const std::vector<Case> cases = {
      {"flat", 0, 100, 3, 100, {{0, 100}, {1, 100}, {2, 100}, {3, 100}}},
      {"one point", 7, 9, 7, 9, {{7, 9}}},
      {"tie takes the diagonal", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {"equal differences step along x", 4, 4, 7, 7, {{4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"steep",
       30,
       50,
       33,
       60,
       {{30, 50},
        {30, 51},
        {31, 52},
        {31, 53},
        {31, 54},
        {32, 55},
        {32, 56},
        {32, 57},
        {32, 58},
        {33, 59},
        {33, 60}}},
      {"steep, drawn upwards",
       33,
       60,
       30,
       50,
       {{33, 60},
        {33, 59},
        {32, 58},
        {32, 57},
        {32, 56},
        {31, 55},
        {31, 54},
        {31, 53},
        {31, 52},
        {30, 51},
        {30, 50}}},
      {"right to left", 3, 5, 0, 5, {{3, 5}, {2, 5}, {1, 5}, {0, 5}}},
      {"bottom to top", 8, 20, 8, 17, {{8, 20}, {8, 19}, {8, 18}, {8, 17}}},
      {"shallow climb", 0, 80, 3, 75, {{0, 80}, {1, 79}, {1, 78}, {2, 77}, {2, 76}, {3, 75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devices::SetVideoMode(platform::GraphicsMode);
    Display.FillColor = 100;
    DrawSegment(c.x1, c.y1, c.x2, c.y2, 0, display::Skirt);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(At(c.points[i].x, c.points[i].y), 100 + static_cast<int>(i)) << "point " << i;
    }
    // With each listed point found above, an equal count means nothing was drawn beside them.
    EXPECT_EQ(DrawnBytes(), static_cast<int>(c.points.size()));

    // Plain has to visit the same points, now all in the colour passed in.
    devices::SetVideoMode(platform::GraphicsMode);
    DrawSegment(c.x1, c.y1, c.x2, c.y2, 9, display::Plain);
    for (const Point& p : c.points) EXPECT_EQ(At(p.x, p.y), 9);
    EXPECT_EQ(DrawnBytes(), static_cast<int>(c.points.size()));
  }
}

TEST_F(SegmentTest, PointsOffTheRightOrPastRow198AreSkippedOneByOne) {
  DrawSegment(315, 100, 325, 100, 9, display::Plain);
  EXPECT_EQ(Column(319, 100, 100), std::vector<int>{9});
  EXPECT_EQ(DrawnBytes(), 5);  // x = 315..319

  devices::SetVideoMode(platform::GraphicsMode);
  // Rows 195 to 198 are drawn, four points; row 199 and what lies beyond are not.
  DrawSegment(10, 195, 10, 205, 9, display::Plain);
  EXPECT_EQ(Column(10, 194, 199), (std::vector<int>{0, 9, 9, 9, 9, 0}));
  EXPECT_EQ(DrawnBytes(), 4);

  // The walk goes on through skipped points: the step numbers keep counting.
  devices::SetVideoMode(platform::GraphicsMode);
  Display.FillColor = 50;
  DrawSegment(318, 196, 322, 196, 0, display::Skirt);
  // The walk starts at row 202 as step 0, so the first visible point, row 198, is step 4 and gets
  // 54; row 190 is step 12 and gets 62.
  DrawSegment(20, 202, 20, 190, 0, display::Skirt);
  EXPECT_EQ(At(318, 196), 50);
  EXPECT_EQ(At(319, 196), 51);
  EXPECT_EQ(Column(20, 190, 199), (std::vector<int>{62, 61, 60, 59, 58, 57, 56, 55, 54, 0}));
  EXPECT_EQ(DrawnBytes(), 11);
}

TEST_F(SegmentTest, RidgePointCarriesASkirtAsDeepAsTheRoughnessSays) {
  struct Case {
    float roughness;
    int depth;
  };
  for (const Case c : {Case{0.5f, 3}, Case{1.0f, 6}, Case{2.0f, 12}}) {
    SCOPED_TRACE(c.roughness);
    devices::SetVideoMode(platform::GraphicsMode);
    terrain::Terrain.Roughness = c.roughness;
    Display.FillColor = 100;
    DrawSegment(10, 50, 10, 50, 7, display::Ridge);
    // The column read starts one row above the point and ends one row below the skirt, both of
    // which must stay 0. At roughness 0.5 the depth is 6 * 0.5 = 3, so the skirt is rows 51 to 53.
    std::vector<int> want{0, 7};
    for (int i = 0; i < c.depth; ++i) want.push_back(100 + i);
    want.push_back(0);
    EXPECT_EQ(Column(10, 49, 51 + c.depth), want);
    EXPECT_EQ(DrawnBytes(), 1 + c.depth);
  }
}

TEST_F(SegmentTest, SkirtsStopAboveTheBottomRowAndInvisiblePointsHaveNone) {
  Display.FillColor = 100;
  // Of the skirt's six rows, 196 to 201, only those up to 198 are drawn.
  DrawSegment(10, 195, 10, 195, 7, display::Ridge);
  EXPECT_EQ(Column(10, 195, 199), (std::vector<int>{7, 100, 101, 102, 0}));

  // Columns 320 and 321 get neither point nor skirt.
  DrawSegment(318, 40, 321, 40, 7, display::Ridge);
  EXPECT_EQ(Column(318, 40, 47), (std::vector<int>{7, 100, 101, 102, 103, 104, 105, 0}));
  EXPECT_EQ(Column(319, 40, 47), (std::vector<int>{7, 100, 101, 102, 103, 104, 105, 0}));
  // A point on row 199 is not drawn, and so hangs no skirt.
  DrawSegment(30, 199, 30, 199, 7, display::Ridge);
  // Four bytes from the cut-off skirt in column 10, and a point with six skirt rows in each of
  // columns 318 and 319.
  EXPECT_EQ(DrawnBytes(), 4 + 2 * 7);
}

TEST_F(SegmentTest, SkirtIndicesPastTheTopOfTheByteWrap) {
  Display.FillColor = 253;
  // The 0 alone could be an untouched byte; the 1 and 2 after it show that the numbering went on.
  DrawSegment(5, 10, 5, 10, 7, display::Ridge);
  EXPECT_EQ(Column(5, 10, 16), (std::vector<int>{7, 253, 254, 255, 0, 1, 2}));
}

// Where a steep ridge has several points in one column, the later pixel wins.
TEST_F(SegmentTest, DescendingRidgeKeepsItsEdgeAndOneFullSkirt) {
  Display.FillColor = 100;
  // Column 0 holds the points of rows 50 to 54. Each one overwrites the top of the skirt before it
  // and hangs its own a row lower, so the skirt that remains is that of row 54, in rows 55 to 60.
  DrawSegment(0, 50, 1, 60, 7, display::Ridge);
  std::vector<int> want = {7, 7, 7, 7, 7};
  for (const int c : Ramp(100, 6)) want.push_back(c);
  EXPECT_EQ(Column(0, 50, 60), want);
  EXPECT_EQ(At(0, 61), 0);
  std::vector<int> second = {7, 7, 7, 7, 7, 7};
  for (const int c : Ramp(100, 6)) second.push_back(c);
  EXPECT_EQ(Column(1, 55, 66), second);
}

TEST_F(SegmentTest, ClimbingRidgeKeepsOnlyItsTopPointAndRepeatsTheLastIndex) {
  Display.FillColor = 100;
  // Column 0 is walked from row 60 up to row 56, and each new skirt covers the points below it.
  // The skirt of row 56 fills rows 57 to 62 with 100 to 105; rows 63 to 66 keep the last index of
  // the skirts drawn earlier.
  DrawSegment(0, 60, 1, 50, 7, display::Ridge);
  std::vector<int> want = {7};
  for (const int c : Ramp(100, 5)) want.push_back(c);
  for (int i = 0; i < 5; ++i) want.push_back(105);
  EXPECT_EQ(Column(0, 56, 66), want);
  EXPECT_EQ(At(0, 55), 0);
  EXPECT_EQ(At(0, 67), 0);
}

// The walk transcribed step by step, every point through PutPixel and every
// skirt a nested call: the drawer must leave exactly the same frame for any
// segment, any depth (a depth below 1 walks upwards) and any fill colour.
void ReferenceSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                      SegmentMode mode) {
  // A skirt runs from y + 1 to y + depth. Roughness -0.5 gives depth -3, so that skirt climbs from
  // y + 1 to y - 3.
  const auto depth = static_cast<int16_t>(
      terrain::RoundHalfEven(6.0 * static_cast<double>(terrain::Terrain.Roughness)));
  int16_t x = x1, y = y1;
  int dx = x2 - x1, dy = y2 - y1, sx = 1, sy = 1;
  if (dx < 0) dx = -dx, sx = -1;
  if (dy < 0) dy = -dy, sy = -1;
  int major, minor, step_x, step_y;
  if (dx >= dy) major = dx, minor = dy, step_x = sx, step_y = 0;
  else major = dy, minor = dx, step_x = 0, step_y = sy;
  // The sign of err picks the step: below 0 along the longer axis alone, otherwise diagonally. The
  // loop includes major itself, so a segment whose ends coincide still draws its one point.
  int err = 2 * minor - major;
  for (int i = 0; i <= major; ++i) {
    // Only the right and bottom limits are tested; a negative x or y goes on to PutPixel.
    if (x < 320 && y < 199) {
      switch (mode) {
        case display::Plain: devices::PutPixel(x, y, colour); break;
        case display::Ridge:
          // The point must come before its skirt: at depth 0 the skirt runs from y + 1 up to y and
          // so replaces the point with FillColor + 1.
          devices::PutPixel(x, y, colour);
          ReferenceSegment(x, static_cast<int16_t>(y + 1), x, static_cast<int16_t>(y + depth),
                           Display.FillColor, display::Skirt);
          break;
        case display::Skirt:
          devices::PutPixel(x, y, static_cast<uint8_t>(Display.FillColor + i));
          break;
      }
    }
    if (err < 0) {
      x = static_cast<int16_t>(x + step_x), y = static_cast<int16_t>(y + step_y);
      err += 2 * minor;
    } else {
      x = static_cast<int16_t>(x + sx), y = static_cast<int16_t>(y + sy);
      err += 2 * minor - 2 * major;
    }
  }
}

TEST_F(SegmentTest, AgreesWithTheWalkPointByPointOnRandomSegments) {
  // The fixed seed repeats the same segments on every run, so a failure can be reproduced.
  std::mt19937 random(12345);
  auto pick = [&random](int low, int high) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(low, high)(random));
  };
  const float roughnesses[] = {0.5f, 1.0f, 2.0f, 0.25f, 0.1f, 0.0f, -0.5f, 1.5f, 7.0f};
  const SegmentMode modes[] = {display::Plain, display::Ridge, display::Skirt};
  std::array<uint8_t, 65536> want{};
  for (int round = 0; round < 3000; ++round) {
    // The mode changes once all nine roughnesses have had a turn, so every 27 rounds cover each
    // pairing.
    terrain::Terrain.Roughness = roughnesses[round % 9];
    const SegmentMode mode = modes[(round / 9) % 3];
    Display.FillColor = static_cast<uint8_t>(pick(0, 255));
    // Starts at 1 because a point in colour 0 would look like the cleared frame.
    const auto colour = static_cast<uint8_t>(pick(1, 255));
    // Mostly on and around the frame; now and then a little left of it or far off.
    const int reach = round % 10 == 0 ? 2000 : 0;
    const int16_t x1 = pick(round % 17 == 0 ? -8 : 0, 330 + reach),
                  y1 = pick(round % 19 == 0 ? -8 : 0, 210 + reach);
    const int16_t x2 = pick(0, 330 + reach), y2 = pick(0, 210 + reach);

    devices::SetVideoMode(platform::GraphicsMode);
    ReferenceSegment(x1, y1, x2, y2, colour, mode);
    // Copied before the next mode set clears the frame for DrawSegment.
    want = platform::FrameMemory().bytes;
    devices::SetVideoMode(platform::GraphicsMode);
    DrawSegment(x1, y1, x2, y2, colour, mode);
    // The whole segment is compared, so points that start left of or above the frame must also
    // land on the same bytes.
    ASSERT_TRUE(platform::FrameMemory().bytes == want)
        << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ") mode " << int(mode)
        << " roughness " << terrain::Terrain.Roughness;
  }
}

}  // namespace
