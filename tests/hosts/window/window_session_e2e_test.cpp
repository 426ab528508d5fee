// A session in the window as a user has it on an X server (Xvfb): the
// splash, the menu, a landscape and Quit, each screen exactly as the
// program drew it, and keys typed faster than the program reads them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/window/screenshot.h"
#include "output/png_file.h"
#include "output/sharp_scale.h"
#include "output/vga_colours.h"
#include "output/vga_screen.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "window_end_to_end.h"

namespace {

using window_testing::Child;
using window_testing::Expected;
using window_testing::ExpectedScreens;
using window_testing::FarOffChannels;
using window_testing::StepTimeout;
using window_testing::WindowEndToEnd;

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

}  // namespace
