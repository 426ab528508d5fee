// `ombrith --ui window` where there is no display to open, or one that is
// not there: one line on standard error, and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

// A display number that no X server has taken: nothing listens there.
std::string DeadDisplay() {
  for (int n = 1999;; ++n) {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      return ":" + std::to_string(n);
  }
}

TEST(WindowWithoutDisplay, ADisplayThatIsNotThereIsSaidInOneLineWithStatusTwo) {
  testing_support::TempDir dir;
  const std::string display = DeadDisplay();
  const std::string err = dir.File("err");
  // The sanitizer build's leak checker sets D-Bus's own leak aside, as for every window.
  const std::string suppressions =
      (std::filesystem::path(__FILE__).parent_path() / "third_party_leaks.supp").string();
  const std::string command = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display +
                              " LSAN_OPTIONS=print_suppressions=0:suppressions='" + suppressions +
                              "' '" + testing_support::OmbrithBinary() + "' --ui window 2>'" + err +
                              "' </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(testing_support::ReadFile(err), "ombrith: cannot open the display " + display + "\n");
}

TEST(WindowWithoutDisplay, UiWindowFailsWithOneLineAndStatusTwo) {
  testing_support::TempDir dir;
  const std::string err = dir.File("err");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                              testing_support::OmbrithBinary() + "' --ui window 2>'" + err +
                              "' </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string text = testing_support::ReadFile(err);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.rfind("ombrith: ", 0), 0u) << text;
}

}  // namespace
