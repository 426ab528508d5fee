// What the window's end-to-end tests share: `ombrith --ui window` on an X
// server of its own (Xvfb), keys typed with xdotool, the screen taken with
// PrtSc and read from the window itself, the sound on SDL's dummy driver;
// and the screens the program draws on the way, made here on the headless
// host to hold the window's against.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "output/png_file.h"
#include "output/vga_screen.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

// Last, since it defines macros with common names (Status, Bool, None).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status
#undef Bool
#undef None

namespace window_testing {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous, for the sanitizer build on a busy machine; every wait polls.
inline constexpr auto StartTimeout = std::chrono::seconds(30);
inline constexpr auto StepTimeout = std::chrono::seconds(30);

// Started as a shell starts a program (every signal at its default,
// whatever the test runner inherited), in a process group of its own, so
// that it is killed with its children if still running when it goes; its
// standard output discarded, its standard error added to a file.
inline testing_support::SpawnOptions ChildOptions(const std::vector<std::string>& env,
                                                  const std::string& dir,
                                                  const std::string& err_path) {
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
inline std::string RunToEnd(const std::vector<std::string>& args,
                            const std::vector<std::string>& env, int* status = nullptr) {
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
inline Expected ExpectedScreens(const std::string& keys = " gd") {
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
inline int FarOffChannels(const std::vector<uint32_t>& shown, const output::Picture& want) {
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

  // Presses PrtSc until the screenshot it saves shows what is expected; the
  // bytes of the file saved, or of the last one when none showed it in time.
  // One screenshot at a time, with a pause between, so that a slow build
  // still has time to run the program.
  std::string ScreenshotFileShowing(const std::string& expected_png) {
    const auto expected = testing_support::DecodePng(expected_png);
    std::string last;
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
      last = testing_support::ReadFile(saved->string());
      std::filesystem::remove(*saved);
      const auto shot = testing_support::DecodePng(last);
      if (shot && expected && shot->pixels == expected->pixels) return last;
      std::this_thread::sleep_for(200ms);
    }
    return last;
  }

  // The same, decoded.
  std::optional<output::PngImage> ScreenshotShowing(const std::string& expected_png) {
    return testing_support::DecodePng(ScreenshotFileShowing(expected_png));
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

}  // namespace window_testing
