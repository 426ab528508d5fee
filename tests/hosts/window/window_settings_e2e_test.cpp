// The window's settings on an X server (Xvfb), from one session to the
// next: the size it is left at and its full screen kept in the settings
// file, the rest of the file as it was; a file that cannot be written said
// in a line on the way out; nothing kept with --no-config.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"
#include "window_end_to_end.h"

namespace {

using namespace std::chrono_literals;
using window_testing::Child;
using window_testing::Clock;
using window_testing::StepTimeout;
using window_testing::WindowEndToEnd;

class WindowSettings : public WindowEndToEnd {
 protected:
  // Where ProgramEnv's XDG_CONFIG_HOME puts it.
  std::string SettingsPath() const { return dir_.File("home/.config/ombrith/ombrith.conf"); }
  void WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(dir_.File("home/.config/ombrith"));
    std::ofstream(SettingsPath()) << text;
  }
  std::string Settings() const { return testing_support::ReadFile(SettingsPath()); }
  ino_t SettingsInode() const {
    struct stat status {};
    return ::stat(SettingsPath().c_str(), &status) == 0 ? status.st_ino : 0;
  }
  std::string Errors() const { return testing_support::ReadFile(dir_.File("ombrith.err")); }
  // What the program said, without the sanitizer build's report of the
  // system's leaks it set aside.
  std::string Said() const {
    std::istringstream lines(Errors());
    std::string said;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("ombrith:", 0) == 0) said += line + "\n";
    }
    return said;
  }

  // A session up to its first frame; its window's X id.
  std::unique_ptr<Child> Open(std::vector<std::string> options, std::string& window) {
    options.insert(options.begin(), {testing_support::OmbrithBinary(), "--ui", "window"});
    std::filesystem::remove(dir_.File("frames.log"));
    auto program = std::make_unique<Child>(
        options, ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
        dir_.File("ombrith.err"));
    WaitForFirstPresent(*program);
    window = WaitForWindow(*program);
    return program;
  }

  // The window's size, once it is that or the time is up.
  std::pair<int, int> SizeOnceItIs(const std::string& window, int width, int height) {
    XWindowAttributes a{};
    const auto until = Clock::now() + StepTimeout;
    do {
      XGetWindowAttributes(display_, std::stoul(window), &a);
      if (a.width == width && a.height == height) break;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < until);
    return {a.width, a.height};
  }

  void CloseAndExpectStatusZero(Child& program, const std::string& window) {
    AskToClose(std::stoul(window));
    ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
    EXPECT_EQ(*program.ExitStatus(), 0) << Errors();
  }
};

TEST_F(WindowSettings, TheSizeTheWindowIsLeftAtIsWhereTheNextSessionOpens) {
  WriteSettings("# the test's own\nmute = yes   # quiet\n");
  std::string window;
  auto program = Open({}, window);
  ASSERT_NE(window, "") << Errors();
  Xdotool({"windowsize", window, "900", "500"});
  EXPECT_EQ(SizeOnceItIs(window, 900, 500), std::pair(900, 500));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(Settings(),
            "# the test's own\nmute = yes   # quiet\nwindow-size = 900x500\nfullscreen = no\n");
  EXPECT_EQ(Said(), "");
  // The next one opens at that size, and with nothing changed, writes nothing.
  const ino_t kept = SettingsInode();
  program = Open({}, window);
  ASSERT_NE(window, "") << Errors();
  EXPECT_EQ(SizeOnceItIs(window, 900, 500), std::pair(900, 500));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(SettingsInode(), kept);
  // The command line's size stands over the file's.
  program = Open({"--scale", "1"}, window);
  ASSERT_NE(window, "") << Errors();
  EXPECT_EQ(SizeOnceItIs(window, 640, 480), std::pair(640, 480));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(Settings(),
            "# the test's own\nmute = yes   # quiet\nwindow-size = 640x480\nfullscreen = no\n");
}

TEST_F(WindowSettings, FullScreenIsKeptWithTheSizeTheWindowHadBeforeIt) {
  std::string window;
  auto program = Open({"--window-size", "800x600"}, window);
  ASSERT_NE(window, "") << Errors();
  EXPECT_EQ(SizeOnceItIs(window, 800, 600), std::pair(800, 600));
  Xdotool({"windowsize", window, "700", "400"});
  EXPECT_EQ(SizeOnceItIs(window, 700, 400), std::pair(700, 400));
  Xdotool({"windowfocus", "--sync", window});
  Xdotool({"key", "alt+Return"});
  EXPECT_EQ(SizeOnceItIs(window, 1600, 1200), std::pair(1600, 1200));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(Settings(), "window-size = 700x400\nfullscreen = yes\n");
  // The next one starts full screen.
  program = Open({}, window);
  ASSERT_NE(window, "") << Errors();
  EXPECT_EQ(SizeOnceItIs(window, 1600, 1200), std::pair(1600, 1200));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(Settings(), "window-size = 700x400\nfullscreen = yes\n");
}

TEST_F(WindowSettings, ASizeTooLargeForTheScreenOpensSmallerInItsShape) {
  WriteSettings("window-size = 3000x1000\n");
  std::string window;
  auto program = Open({}, window);
  ASSERT_NE(window, "") << Errors();
  EXPECT_EQ(SizeOnceItIs(window, 1440, 480), std::pair(1440, 480));
  CloseAndExpectStatusZero(*program, window);
}

TEST_F(WindowSettings, AFileThatCannotBeWrittenIsSaidOnTheWayOutAndTheStatusStands) {
  // The folder the file would go in is a file.
  std::ofstream(dir_.File("plain")) << "x";
  std::string window;
  auto program = Open({"--config", dir_.File("plain/ombrith.conf")}, window);
  ASSERT_NE(window, "") << Errors();
  CloseAndExpectStatusZero(*program, window);
  EXPECT_EQ(Said(), "ombrith: cannot keep the window's size and full screen: " +
                        dir_.File("plain") + ": Not a directory\n");
}

TEST_F(WindowSettings, NoConfigKeepsNothing) {
  std::string window;
  auto program = Open({"--no-config"}, window);
  ASSERT_NE(window, "") << Errors();
  Xdotool({"windowsize", window, "900", "500"});
  EXPECT_EQ(SizeOnceItIs(window, 900, 500), std::pair(900, 500));
  CloseAndExpectStatusZero(*program, window);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("home/.config/ombrith")));
}

}  // namespace
