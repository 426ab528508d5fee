// What the window host shows, on SDL's dummy video driver: the picture in
// a 4:3 area letter-boxed in the window, text mode as the VGA draws it,
// blinking text on a clock of the test's, and PrtSc's screenshot of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "hosts/window/screenshot.h"
#include "output/png_file.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/manual_clock.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "window_host_fixture.h"

namespace {

using window_testing::Keys;
using window_testing::WindowHostTest;

TEST_F(WindowHostTest, ThePictureFillsA4By3AreaLetterBoxedInTheWindow) {
  SDL_SetWindowSize(Host().Window(), 800, 400);  // wide: bars left and right
  platform::Registers r;
  r.ax = platform::GraphicsMode;
  platform::Int10(r);
  // Left half of the frame colour 1, right half colour 2.
  std::vector<uint8_t> dac = {0, 0, 0, 63, 0, 0, 0, 0, 63};
  r.ax = 0x1012;
  r.bx = 0;
  r.cx = 3;
  r.esdx = dac.data();
  platform::Int10(r);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      platform::FrameMemory()[static_cast<uint16_t>(y * 320 + x)] = x < 160 ? 1 : 2;
  }
  Host().Poll(platform::PollKind::KeyTest);
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = ReadWindow(w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 400);
  // The 4:3 area is 533 x 400 at x = 133.
  EXPECT_EQ(Host().Area(), (hosts::Rect{133, 0, 533, 400}));
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * w + x)]; };
  EXPECT_EQ(at(0, 200), 0x000000u);
  EXPECT_EQ(at(132, 200), 0x000000u);
  EXPECT_EQ(at(134, 0), 0xFF0000u);
  EXPECT_EQ(at(390, 399), 0xFF0000u);
  EXPECT_EQ(at(410, 200), 0x0000FFu);
  EXPECT_EQ(at(664, 200), 0x0000FFu);
  EXPECT_EQ(at(667, 200), 0x000000u);
  EXPECT_EQ(at(799, 0), 0x000000u);
  // The edge between the halves is sharp: one blended pixel at most.
  int blended = 0;
  for (int x = 133; x < 666; ++x) blended += at(x, 200) != 0xFF0000u && at(x, 200) != 0x0000FFu;
  EXPECT_LE(blended, 1);
}

TEST_F(WindowHostTest, TextModeIsShownAsTheVgaDrawsIt) {
  platform::SetTextColor(15);
  platform::SetBackColor(4);
  platform::ClearWindow();
  platform::WriteText("Ombrith");
  Host().Poll(platform::PollKind::KeyTest);
  const output::ScreenState now = output::CaptureScreen();
  const output::Picture& drawn = Host().Drawn();
  bool same = drawn.pixels == output::DrawScreen(now, true).pixels ||
              drawn.pixels == output::DrawScreen(now, false).pixels;
  EXPECT_TRUE(same);
  EXPECT_EQ(drawn.width, 720);
  int w = 0, h = 0;
  SDL_SetWindowSize(Host().Window(), 720, 540);
  Host().Poll(platform::PollKind::KeyTest);  // the resize redraws
  const std::vector<uint32_t> pixels = ReadWindow(w, h);
  ASSERT_EQ(w, 720);
  // At 720 x 540 the columns map one to one and the lines 1 : 1.35; the
  // background is red, the O's left stroke white in line 7 of its cell.
  EXPECT_EQ(pixels[static_cast<std::size_t>(540 / 2 * w + 400)], 0xAA0000u);
  bool white_in_first_cell = false;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 9; ++x)
      white_in_first_cell |= pixels[static_cast<std::size_t>(y * w + x)] == 0xFFFFFFu;
  }
  EXPECT_TRUE(white_in_first_cell);
}

TEST_F(WindowHostTest, BlinkingTextTurnsEvery16FramesWhileTheProgramWaits) {
  // On a clock of the test's: the same turns however busy the machine is.
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  platform::SetTextColor(14 + 16);  // blinking yellow
  platform::WriteText("Blink");
  const auto until = clock.Now() + std::chrono::milliseconds(600);
  const uint64_t before = Host().Presents();
  std::vector<bool> phases;
  while (clock.Now() < until) {
    Host().Poll(platform::PollKind::KeyTest);
    // The B's left stroke, drawn or not.
    const bool shown = Host().Drawn().pixels.size() == 720u * 400u &&
                       Host().Drawn().pixels[5 * 720 + 1] == 0xFFFF55u;
    if (phases.empty() || phases.back() != shown) phases.push_back(shown);
  }
  // The first frame, then a turn at least every 229 ms: on, off, on or off, on, off.
  EXPECT_GE(Host().Presents(), before + 3);
  EXPECT_GE(phases.size(), 3u);
  Host().UseClock(hosts::SystemClock());
}

// Runs the test in a folder of its own, as the current folder, with a home
// that is not there: no pictures folder, so PrtSc saves in the current one.
class InFolder {
 public:
  InFolder() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    ::setenv("HOME", dir_.File("no-home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~InFolder() {
    std::filesystem::current_path(old_);
    ::unsetenv("HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  const testing_support::TempDir& Dir() const { return dir_; }

 private:
  testing_support::TempDir dir_;
  std::filesystem::path old_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WindowHostTest, PrintScreenSavesWhatTheWindowShowsAndTheProgramNeverSeesIt) {
  InFolder folder;
  platform::SetTextColor(14);
  platform::SetBackColor(1);
  platform::ClearWindow();
  platform::WriteText("Hello");
  Host().Poll(platform::PollKind::KeyTest);  // presents it
  Focus();
  testing::internal::CaptureStderr();
  KeyDown(SDLK_PRINTSCREEN);
  EXPECT_EQ(PollKeys(), Keys{});
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Dir().path()))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("ombrith-", 0), 0u);
  EXPECT_EQ(files[0].extension(), ".png");
  EXPECT_EQ(err, "ombrith: screenshot saved to " + files[0].string() + "\n");
  const auto png = testing_support::DecodePng(testing_support::ReadFile(files[0].string()));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1600u);
  EXPECT_EQ(png->height, 1200u);
  EXPECT_EQ(output::EncodePng(*png), hosts::ScreenshotPng(output::CaptureScreen(), true));
}

// What the app says the program shows when PrtSc is pressed.
std::string shown_settings;

// Each screenshot carries the settings the app gives at that moment, and
// none when it gives none.
TEST_F(WindowHostTest, PrintScreenSavesTheSettingsOfTheLandscapeShownThen) {
  hosts::FrontEndOptions options;
  options.picture_settings = [] { return shown_settings; };
  Start(options);
  Host().Poll(platform::PollKind::KeyTest);
  Focus();
  for (const char* settings :
       {"--seed 0x00000001 --roughness normal --generations 1 --edges smart", "",
        "--seed 0x1E190D2D --roughness rough --generations 1 --view flip --edges none --skirts "
        "smooth"}) {
    SCOPED_TRACE(settings);
    shown_settings = settings;
    const InFolder folder;
    testing::internal::CaptureStderr();
    KeyDown(SDLK_PRINTSCREEN);
    EXPECT_EQ(PollKeys(), Keys{});
    testing::internal::GetCapturedStderr();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir().path()))
      files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const auto png = testing_support::DecodePng(testing_support::ReadFile(files[0].string()));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->text, output::PictureText(settings));
  }
}

}  // namespace
