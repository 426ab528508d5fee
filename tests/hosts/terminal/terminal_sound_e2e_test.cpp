// The terminal front end's sound in a tmux pane: the bell in place of a
// sound device, none when muted, and nothing of the sound library's on
// standard error.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"
#include "terminal_in_tmux.h"

namespace {

using terminal_testing::Contains;
using terminal_testing::TerminalInTmux;
using terminal_testing::Timeout;
using testing_support::ReadFile;

TEST_F(TerminalInTmux, WithoutASoundDeviceTheBeepRingsTheBell) {
  Start(80, 25, "", "SDL_AUDIODRIVER=none");
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  EXPECT_EQ(Pane().Show("#{window_bell_flag}"), "0");
  Pane().Keys({"q"});
  ASSERT_TRUE(Pane().WaitFor(
      [this](const std::string&) { return Pane().Show("#{window_bell_flag}") == "1"; }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
}

TEST_F(TerminalInTmux, MuteKeepsTheBellQuiet) {
  Start(80, 25, "--mute", "SDL_AUDIODRIVER=none");
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Pane().Show("#{window_bell_flag}"), "0");
}

TEST_F(TerminalInTmux, WithoutASoundCardStandardErrorStaysEmpty) {
  // Sound on, in whatever the machine has (on a build machine, no card:
  // the sound library's own complaints are what would show), and standard
  // error a file rather than the terminal, so nothing written there is lost.
  const std::string err = dir_.File("stderr");
  Start(80, 25, "2> " + err);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"g"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(ReadFile(err), "");
}

}  // namespace
