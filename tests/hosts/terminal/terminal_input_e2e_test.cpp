// The terminal front end's input as a user gives it in a tmux pane: keys
// faster than the program reads them, and the mouse.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "terminal_in_tmux.h"
#include "tmux_pane.h"

namespace {

using namespace std::chrono_literals;
using terminal_testing::At;
using terminal_testing::Clock;
using terminal_testing::Contains;
using terminal_testing::Grid;
using terminal_testing::TerminalInTmux;
using terminal_testing::Timeout;

TEST_F(TerminalInTmux, KeysComingFasterThanTheProgramReadsThemAreAllDelivered) {
  Start(80, 25);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  // Twenty keys at once, more than the BIOS buffer holds: three right and
  // three back, three times, then two right: Randomize. Were the last five
  // lost, View would be highlighted.
  std::vector<std::string> keys;
  for (int i = 0; i < 3; ++i) {
    for (const char* key : {"Right", "Right", "Right", "Left", "Left", "Left"})
      keys.emplace_back(key);
  }
  keys.emplace_back("Right");
  keys.emplace_back("Right");
  Pane().Keys(keys);
  ASSERT_TRUE(
      Pane().WaitForCells([](const Grid& g) { return At(g, 0, 21).background == "45"; }, Timeout))
      << Pane().Escaped();
  EXPECT_EQ(At(Pane().Cells(), 0, 32).background, "47");
}

TEST_F(TerminalInTmux, TheMouseClicksAndMoves) {
  Start(80, 25);
  WaitForSplash();
  // tmux asked for the X10 encoding (its terminfo's): a left press and
  // release in the middle of the screen leave the splash as a key would.
  Pane().Literal(std::string("\x1b[M") + char(32) + char(32 + 40) + char(32 + 12));
  Pane().Literal(std::string("\x1b[M") + char(32 + 3) + char(32 + 40) + char(32 + 12));
  WaitForMenu();
  // Moving right along the bar moves the highlight; a click chooses.
  for (int column = 41; column <= 48; ++column) {
    Pane().Literal(std::string("\x1b[M") + char(32 + 35) + char(32 + column) + char(32 + 12));
  }
  ASSERT_TRUE(
      Pane().WaitForCells([](const Grid& g) { return At(g, 0, 1).background == "47"; }, Timeout))
      << Pane().Escaped();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  // A right click dismisses the notice; one made before the program waits
  // for it does not count, so click until it does.
  const Clock::time_point until = Clock::now() + Timeout;
  bool bye = false;
  while (!bye && Clock::now() < until) {
    Pane().Literal(std::string("\x1b[M") + char(32 + 2) + char(32 + 40) + char(32 + 12));
    Pane().Literal(std::string("\x1b[M") + char(32 + 3) + char(32 + 40) + char(32 + 12));
    bye = Pane().WaitForText("BYE", 300ms);
  }
  ASSERT_TRUE(bye) << Pane().Text();
  WaitForShell();
  EXPECT_EQ(Status(), 0);
}

}  // namespace
