// The window's size on an X server (Xvfb): full screen, the picture laid
// out for the whole screen; made huge, put back within the screen without
// a frame of that size ever drawn.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "output/sharp_scale.h"
#include "output/vga_screen.h"
#include "support/run_binary.h"
#include "window_end_to_end.h"

namespace {

using namespace std::chrono_literals;
using window_testing::Child;
using window_testing::Clock;
using window_testing::Expected;
using window_testing::ExpectedScreens;
using window_testing::FarOffChannels;
using window_testing::StepTimeout;
using window_testing::WindowEndToEnd;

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

}  // namespace
