/*
 * Tests how pointer reports, given in cells, move and click the mouse of the driver. Report passes
 * each one to ApplyPointerReport with the fixture's tracker, which carries what is known from one
 * report to the next, and the tests read the result from platform::Mouse().
 */
#include "hosts/terminal/pointer_motion.h"

#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "support/machine_fixture.h"

namespace {

using Change = hosts::PointerReport::Change;

class PointerMotionTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    platform::ResetMouseDriver();  // the pointer at (320, 100)
  }
  void Report(int column, int row, Change change = Change::Move) {
    hosts::ApplyPointerReport(tracker, {column, row, change});
  }
  // GoogleTest builds a new fixture for each test, so every test begins with a tracker that has
  // seen no report.
  hosts::PointerTracker tracker;
};

TEST_F(PointerMotionTest, EachCellMovedIsEightDriverUnits) {
  struct Step {
    int column, row;
    int x, y;  // where the driver's pointer is afterwards
  };
  // Moves are differences between reports, added to the clamped position: from 631, going from
  // column 59 to 0 takes off 59 * 8 = 472 and leaves 159.
  const Step steps[] = {
      {10, 5, 320, 100},  // the first report only says where the pointer is
      {11, 5, 328, 100}, {13, 5, 344, 100}, {13, 6, 344, 108},
      {12, 4, 336, 92},  {60, 4, 639, 92},  // clamped at the right edge ...
      {59, 4, 631, 92},                     // ... and moving back from there at once
      {0, 0, 159, 60},   {0, 30, 159, 199}, {0, 0, 159, 0},
  };
  for (const Step& s : steps) {
    Report(s.column, s.row);
    EXPECT_EQ(platform::Mouse().x, s.x) << s.column << "," << s.row;
    EXPECT_EQ(platform::Mouse().y, s.y) << s.column << "," << s.row;
  }
}

TEST_F(PointerMotionTest, ReleasesCountAsTheDriverCountsThem) {
  Report(40, 12, Change::LeftDown);
  EXPECT_EQ(platform::Mouse().buttons, 1);
  Report(41, 12, Change::LeftUp);
  EXPECT_EQ(platform::Mouse().buttons, 0);
  EXPECT_EQ(platform::Mouse().releases[0], 1);
  EXPECT_EQ(platform::Mouse().release_x[0], 328);  // the release moved the pointer first
  Report(41, 12, Change::RightDown);
  Report(41, 12, Change::RightUp);
  EXPECT_EQ(platform::Mouse().releases[1], 1);
  // A release whose press was never seen is no release.
  Report(41, 12, Change::RightUp);
  EXPECT_EQ(platform::Mouse().releases[1], 1);
}

TEST_F(PointerMotionTest, AnUnnamedReleaseLetsGoOfWhatWasHeld) {
  Report(5, 5, Change::RightDown);
  Report(5, 5, Change::AnyUp);
  EXPECT_EQ(platform::Mouse().releases[0], 0);
  EXPECT_EQ(platform::Mouse().releases[1], 1);
  Report(5, 5, Change::LeftDown);
  Report(5, 5, Change::RightDown);
  // Both buttons are held, so this one report counts a release for each; the right one's count
  // goes from 1 to 2.
  Report(5, 5, Change::AnyUp);
  EXPECT_EQ(platform::Mouse().releases[0], 1);
  EXPECT_EQ(platform::Mouse().releases[1], 2);
  EXPECT_EQ(platform::Mouse().buttons, 0);
}

TEST_F(PointerMotionTest, WithoutAMouseDriverNothingMoves) {
  platform::MachineSettings no_mouse;
  no_mouse.mouse = false;
  // Powers the machine on again, now without the driver that SetUp had reset.
  PowerOn(no_mouse);
  const int x = platform::Mouse().x;
  Report(1, 1, Change::LeftDown);
  Report(9, 9, Change::LeftUp);
  EXPECT_EQ(platform::Mouse().x, x);
  EXPECT_EQ(platform::Mouse().releases[0], 0);
}

}  // namespace
