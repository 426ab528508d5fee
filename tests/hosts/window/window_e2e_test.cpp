// The window as a user meets it: `ombrith --ui window` on an X server of its
// own (Xvfb), keys typed with xdotool, the screen taken with PrtSc and read
// from the window itself, the sound on SDL's dummy driver.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "hosts/window/screenshot.h"
#include "output/png_file.h"
#include "output/vga_colours.h"
#include "output/vga_screen.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

// Last, since it defines macros with common names (Status, Bool, None).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status
#undef Bool
#undef None

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous, for the sanitizer build on a busy machine; every wait polls.
constexpr auto StartTimeout = 30s;
constexpr auto StepTimeout = 30s;

// Started as a shell starts a program (every signal at its default,
// whatever the test runner inherited), in a process group of its own, so
// that it is killed with its children if still running when it goes; its
// standard output discarded, its standard error added to a file.
testing_support::SpawnOptions ChildOptions(const std::vector<std::string>& env,
                                           const std::string& dir, const std::string& err_path) {
  testing_support::SpawnOptions options;
  options.env = env;
  options.dir = dir;
  options.out = testing_support::Sink::Discard();
  options.err = testing_support::Sink::AppendTo(err_path);
  options.own_group = true;
  options.default_signals = true;
  options.timeout = StepTimeout;
  return options;
}

class Child : public testing_support::ChildProcess {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
        const std::string& dir, const std::string& err_path)
      : ChildProcess(args, ChildOptions(env, dir, err_path)) {}
};

// Runs a short command to its end and returns its standard output; status
// -1 when it did not end in time.
std::string RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     int* status = nullptr) {
  testing_support::SpawnOptions options = ChildOptions(env, "", "");
  options.out = testing_support::Sink::Capture();
  options.err = testing_support::Sink::Discard();
  const testing_support::ProcessResult result = testing_support::Run(args, options);
  if (status != nullptr) *status = result.timed_out ? -1 : result.status;
  return result.out;
}

// The screens a user sees on the way, as the program draws them on the
// headless host: the splash, and the landscape after Space, G, D.
struct Expected {
  output::ScreenState splash;
  output::ScreenState landscape;
};

// The screens after the splash and after the keys typed at it.
Expected ExpectedScreens(const std::string& keys = " gd") {
  Expected e;
  hosts::HeadlessHost host;
  host.AtNextWait([&] {
    e.splash = output::CaptureScreen();
    host.Type(keys);
  });
  host.on_script_end = [&] {
    e.landscape = output::CaptureScreen();
    throw platform::HostExit{platform::ExitScriptUsedUp};
  };
  platform::AttachHost(&host);
  driver::PowerOn();
  try {
    driver::RunOmbrith();
  } catch (const platform::HostExit&) {}
  platform::AttachHost(nullptr);
  return e;
}

// How many colour channels of the window's pixels are further than the
// renderer's rounding from the picture they should show.
int FarOffChannels(const std::vector<uint32_t>& shown, const output::Picture& want) {
  int far_off = 0;
  for (std::size_t i = 0; i < shown.size() && i < want.pixels.size(); ++i) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>(shown[i] >> shift & 0xFF),
                b = static_cast<int>(want.pixels[i] >> shift & 0xFF);
      if (std::abs(a - b) > 8) ++far_off;
    }
  }
  return far_off;
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTools())
      GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps installs them)";
    StartX();
  }

  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  static bool HaveTools() {
    int status = 0;
    RunToEnd({"sh", "-c", "command -v Xvfb && command -v xdotool"}, {}, &status);
    return status == 0;
  }

  // An X server on a display of its own choosing, which it names once it is
  // ready to take clients.
  void StartX() {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    xvfb_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1600x1200x24", "-nolisten", "tcp", "-ac", "-noreset"},
        std::vector<std::string>{}, "", dir_.File("xvfb.log"));
    ::close(fds[1]);
    ASSERT_TRUE(xvfb_->Started());
    std::string number;
    const auto until = Clock::now() + StartTimeout;
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof(buf));
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos)
        << "Xvfb did not start: " << testing_support::ReadFile(dir_.File("xvfb.log"));
    display_name_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(display_, nullptr);
  }

  std::vector<std::string> DisplayEnv() const { return {"DISPLAY=" + display_name_}; }

  // What the program runs with: the display, no sound device, a home whose
  // pictures folder is the test's folder (where PrtSc saves) and, in a
  // sanitizer build, the leaks of the system's libraries set aside.
  std::vector<std::string> ProgramEnv(std::vector<std::string> more = {}) const {
    more.push_back("DISPLAY=" + display_name_);
    std::filesystem::create_directories(dir_.File("home/.config"));
    std::ofstream(dir_.File("home/.config/user-dirs.dirs"))
        << "XDG_PICTURES_DIR=\"" << dir_.path() << "\"\n";
    more.push_back("HOME=" + dir_.File("home"));
    more.push_back("XDG_CONFIG_HOME=" + dir_.File("home/.config"));
    more.push_back("SDL_AUDIODRIVER=dummy");
    const std::string suppressions =
        (std::filesystem::path(__FILE__).parent_path() / "third_party_leaks.supp").string();
    const char* lsan = std::getenv("LSAN_OPTIONS");
    more.push_back("LSAN_OPTIONS=" + std::string(lsan != nullptr ? std::string(lsan) + ":" : "") +
                   "suppressions=" + suppressions);
    return more;
  }

  void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    int status = 0;
    RunToEnd(command, DisplayEnv(), &status);
    ASSERT_EQ(status, 0) << "xdotool " << args.front();
  }

  // Polls until the program has shown its first frame (the present log
  // names the file): SDL may make the window anew for OpenGL before that.
  void WaitForFirstPresent(Child& program) {
    const auto until = Clock::now() + StartTimeout;
    while (testing_support::ReadFile(dir_.File("frames.log")).find("present") ==
               std::string::npos &&
           Clock::now() < until && !program.ExitStatus()) {
      std::this_thread::sleep_for(10ms);
    }
  }

  // Polls until the program's window is mapped; its X id.
  std::string WaitForWindow(Child& program) {
    const auto until = Clock::now() + StartTimeout;
    while (Clock::now() < until && !program.ExitStatus()) {
      const std::string out =
          RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Ombrith$"}, DisplayEnv());
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  // Presses PrtSc until the screenshot it saves shows what is expected;
  // returns the last screenshot taken. One screenshot at a time, with a
  // pause between, so that a slow build still has time to run the program.
  std::optional<output::PngImage> ScreenshotShowing(const std::string& expected_png) {
    const auto expected = testing_support::DecodePng(expected_png);
    std::optional<output::PngImage> last;
    const auto until = Clock::now() + StepTimeout;
    while (Clock::now() < until) {
      Xdotool({"key", "Print"});
      std::optional<std::filesystem::path> saved;
      while (!saved && Clock::now() < until) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
          if (entry.path().extension() == ".png") saved = entry.path();
        }
        if (!saved) std::this_thread::sleep_for(20ms);
      }
      if (!saved) break;
      last = testing_support::DecodePng(testing_support::ReadFile(saved->string()));
      std::filesystem::remove(*saved);
      if (last && expected && last->pixels == expected->pixels) return last;
      std::this_thread::sleep_for(200ms);
    }
    return last;
  }

  // What a window manager sends when the user closes the window.
  void AskToClose(unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
  }

  // The window's own pixels, 0xRRGGBB, read from the X server.
  std::vector<uint32_t> WindowPixels(unsigned long window, int& width, int& height) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    width = a.width;
    height = a.height;
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<Child> xvfb_;
  std::string display_name_;
  Display* display_ = nullptr;
};

TEST_F(WindowEndToEnd, SplashMenuLandscapeAndQuit) {
  const Expected expected = ExpectedScreens();
  ASSERT_FALSE(expected.splash.Graphics());
  ASSERT_TRUE(expected.landscape.Graphics());

  // The window's log of input and frames tells what happened when a step fails.
  // Started in its home folder, so the screenshots found in the test's
  // folder are there because it is the pictures folder.
  Child program({testing_support::OmbrithBinary(), "--ui", "window"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.File("home"),
                dir_.File("ombrith.err"));
  const auto log = [&] { return testing_support::ReadFile(dir_.File("frames.log")); };
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "") << testing_support::ReadFile(dir_.File("ombrith.err"));
  Xdotool({"windowfocus", "--sync", window});

  // The splash, exactly as the program drew it.
  const auto splash = ScreenshotShowing(hosts::ScreenshotPng(expected.splash, true));
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->pixels,
            testing_support::DecodePng(hosts::ScreenshotPng(expected.splash, true))->pixels);

  // Any key to the menu, then Generate and Display.
  Xdotool({"key", "space"});
  Xdotool({"key", "g"});
  Xdotool({"key", "d"});
  const auto landscape = ScreenshotShowing(hosts::ScreenshotPng(expected.landscape, true));
  ASSERT_TRUE(landscape) << log();
  ASSERT_EQ(landscape->pixels,
            testing_support::DecodePng(hosts::ScreenshotPng(expected.landscape, true))->pixels)
      << log();
  EXPECT_EQ(landscape->width, 1600u);
  EXPECT_EQ(landscape->height, 1200u);
  ASSERT_TRUE(landscape->pixels_per_metre);
  // The sky's colour stands at the top: the DAC colour of the frame's top row.
  const uint8_t sky = expected.landscape.frame[0];
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(landscape->pixels[static_cast<std::size_t>(c)],
              output::Expand6To8(expected.landscape.dac[static_cast<std::size_t>(sky * 3 + c)]));
  }

  // The window itself shows the landscape filling it (1280 x 960, 4:3), as
  // the sharp scaling makes it, to within the rounding of the renderer.
  int width = 0, height = 0;
  const std::vector<uint32_t> shown = WindowPixels(std::stoul(window), width, height);
  ASSERT_EQ(width, 1280);
  ASSERT_EQ(height, 960);
  const output::Picture want =
      output::ScaleSharp(output::DrawScreen(expected.landscape, true), width, height);
  EXPECT_LT(FarOffChannels(shown, want), static_cast<int>(shown.size() / 1000))
      << "of " << shown.size() * 3 << " channels";

  // Esc back to the menu, Quit, a key past the notice: the program ends, status 0.
  Xdotool({"key", "Escape"});
  Xdotool({"key", "q"});
  Xdotool({"key", "space"});
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
  const std::string err = testing_support::ReadFile(dir_.File("ombrith.err"));
  EXPECT_NE(err.find("ombrith: screenshot saved to " + dir_.path() + "/ombrith-"),
            std::string::npos)
      << err;
}

TEST_F(WindowEndToEnd, KeysTypedFasterThanTheProgramReadsThemAreAllKept) {
  // Twenty Generates typed at once, then Display: more keys than the BIOS
  // buffer holds while the first Generate runs. Were any lost, the picture
  // would be an earlier landscape. (At the PC's pace the twenty would take
  // half a minute.)
  const std::string generates(20, 'g');
  const Expected expected = ExpectedScreens(" " + generates + "d");
  ASSERT_TRUE(expected.landscape.Graphics());
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute", "--pace", "instant"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
                dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  Xdotool({"windowfocus", "--sync", window});
  ASSERT_TRUE(ScreenshotShowing(hosts::ScreenshotPng(expected.splash, true)));
  Xdotool({"key", "space"});
  std::vector<std::string> keys = {"key", "--delay", "1"};
  for (int i = 0; i < 20; ++i) keys.emplace_back("g");
  keys.emplace_back("d");
  Xdotool(keys);
  const auto landscape = ScreenshotShowing(hosts::ScreenshotPng(expected.landscape, true));
  ASSERT_TRUE(landscape) << testing_support::ReadFile(dir_.File("frames.log"));
  EXPECT_EQ(landscape->pixels,
            testing_support::DecodePng(hosts::ScreenshotPng(expected.landscape, true))->pixels);
}

TEST_F(WindowEndToEnd, FullScreenLaysThePictureOutForTheWholeScreen) {
  // No window manager here takes the window full screen: the program does.
  const Expected expected = ExpectedScreens();
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute", "--fullscreen"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
                dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  WaitForFirstPresent(program);
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  const output::Picture want =
      output::ScaleSharp(output::DrawScreen(expected.splash, true), 1600, 1200);
  int width = 0, height = 0;
  std::vector<uint32_t> shown;
  const auto until = Clock::now() + StepTimeout;
  do {
    std::this_thread::sleep_for(50ms);
    shown = WindowPixels(std::stoul(window), width, height);
  } while ((width != 1600 || height != 1200 ||
            FarOffChannels(shown, want) >= static_cast<int>(shown.size() / 1000)) &&
           Clock::now() < until);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 1200);
  EXPECT_LT(FarOffChannels(shown, want), static_cast<int>(shown.size() / 1000))
      << "of " << shown.size() * 3 << " channels";
}

// The most the process has had resident, in kB, from /proc.
long PeakResidentKilobytes(pid_t pid) {
  const std::string status = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

TEST_F(WindowEndToEnd, AWindowMadeHugeIsPutBackWithinTheScreenAndStaysSmallInMemory) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
                dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  WaitForFirstPresent(program);
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  const auto presents = [&] {
    const std::string log = testing_support::ReadFile(dir_.File("frames.log"));
    std::size_t n = 0;
    for (std::size_t at = log.find(" present"); at != std::string::npos;
         at = log.find(" present", at + 1))
      ++n;
    return n;
  };
  const long peak_before = PeakResidentKilobytes(program.Pid());
  for (const auto& [width, height] : {std::pair{"32767", "32767"}, std::pair{"16000", "12000"}}) {
    SCOPED_TRACE(std::string(width) + " x " + height);
    Xdotool({"windowsize", window, width, height});
    // Back within the screen (1600 x 1200), by the program's own doing.
    XWindowAttributes a{};
    const auto until = Clock::now() + StepTimeout;
    do {
      std::this_thread::sleep_for(20ms);
      XGetWindowAttributes(display_, std::stoul(window), &a);
    } while ((a.width > 1600 || a.height > 1200) && Clock::now() < until && !program.ExitStatus());
    ASSERT_FALSE(program.ExitStatus()) << testing_support::ReadFile(dir_.File("ombrith.err"));
    EXPECT_LE(a.width, 1600);
    EXPECT_LE(a.height, 1200);
  }
  // It goes on drawing at the size it is back at.
  const std::size_t before = presents();
  Xdotool({"key", "space"});
  const auto until = Clock::now() + StepTimeout;
  while (presents() == before && Clock::now() < until) std::this_thread::sleep_for(20ms);
  EXPECT_GT(presents(), before);
  // Nothing was drawn at the huge sizes: a frame of 16000 x 12000 alone
  // would be 750 MB.
  const long peak = PeakResidentKilobytes(program.Pid());
  EXPECT_LT(peak - peak_before, 100 * 1024) << peak << " kB at the peak";
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own bookkeeping takes more than this by itself.
  EXPECT_LT(peak, 200 * 1024);
#endif
  AskToClose(std::stoul(window));
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
}

TEST_F(WindowEndToEnd, AStartUpFailureStaysInTheWindowUntilAKey) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--machine", "cga"},
                ProgramEnv(), dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "") << testing_support::ReadFile(dir_.File("ombrith.err"));
  Xdotool({"windowfocus", "--sync", window});
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(program.ExitStatus()) << "ended without waiting";
  // A key the program took before its message went up does not count (a
  // slow build may still be on its way there), so press until one does.
  const auto until = Clock::now() + StepTimeout;
  while (!program.ExitStatus() && Clock::now() < until) {
    Xdotool({"key", "space"});
    program.WaitFor(300ms);
  }
  ASSERT_TRUE(program.ExitStatus()) << "still waiting";
  EXPECT_EQ(*program.ExitStatus(), 1);
  EXPECT_NE(testing_support::ReadFile(dir_.File("ombrith.err"))
                .find("Requires 320x200x256 Color \"MCGA\" mode."),
            std::string::npos);
}

TEST_F(WindowEndToEnd, ClosingTheWindowEndsTheProgramWithStatusZero) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  AskToClose(std::stoul(window));
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
}

TEST_F(WindowEndToEnd, AWindowDestroyedByAnotherClientIsAClose) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
                dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  // Once the program shows its splash: the window is mapped a moment
  // before SDL has finished making it.
  WaitForFirstPresent(program);
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  Xdotool({"windowclose", window});
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
  const std::string err = testing_support::ReadFile(dir_.File("ombrith.err"));
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
}

TEST_F(WindowEndToEnd, CtrlCInTheShellEndsTheProgramWithStatus130) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  ASSERT_NE(WaitForWindow(program), "");
  program.Signal(SIGINT);
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 130) << testing_support::ReadFile(dir_.File("ombrith.err"));
}

TEST_F(WindowEndToEnd, EverySignalThatAsksItToStopClosesTheWindowWithStatus128PlusTheSignal) {
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(testing::Message() << "signal " << signal);
    Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                  dir_.path(), dir_.File("ombrith.err"));
    ASSERT_TRUE(program.Started());
    ASSERT_NE(WaitForWindow(program), "");
    program.Signal(signal);
    ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
    EXPECT_EQ(*program.ExitStatus(), 128 + signal)
        << testing_support::ReadFile(dir_.File("ombrith.err"));
  }
}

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
