// Where the terminal front end starts: auto with a display that is not
// there runs in the terminal (a tmux pane), and without a terminal it says
// so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "terminal_in_tmux.h"

namespace {

using terminal_testing::Contains;
using terminal_testing::TerminalInTmux;
using terminal_testing::Timeout;

TEST_F(TerminalInTmux, AutoWithADisplayThatIsNotThereRunsInTheTerminal) {
  // A display number no X server has taken, as a stale SSH forwarding leaves.
  int n = 1999;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  ui_ = "auto";
  // The window's try leaves D-Bus's own leak, which the sanitizer build's
  // leak checker sets aside as for every window.
  const std::string suppressions = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                    "window" / "third_party_leaks.supp")
                                       .string();
  Start(80, 25, "--mute",
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:" + std::to_string(n) +
            " LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  ExpectTerminalRestored();
}

TEST(TerminalFrontEnd, WithoutATerminalItSaysSoInOneLine) {
  const testing_support::ProcessResult r = testing_support::RunOmbrith({"--ui", "terminal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ombrith: the terminal front end needs a terminal on standard input and output\n");
}

}  // namespace
