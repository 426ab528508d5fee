// --frame-out as a user meets it through the binary: the screen as a monitor
// shows it at the moment the script is used up, in either video mode.
#include <gtest/gtest.h>

#include "driver/startup.h"
#include "output/png_file.h"
#include "output/vga_screen.h"
#include "platform/bios.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "support/png_reader.h"
#include "support/program_fixture.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

class FrameOutTest : public testing_support::ProgramTest {
 protected:
  // The screen this process's own program shows when it first waits after keys.
  output::ScreenState ScreenAfter(const std::string& keys) {
    platform::MachineSettings settings;
    settings.fixed_clock = platform::TimeOfDay{9, 30, 0, 0};
    PowerOn(settings);
    host.Type(keys);
    output::ScreenState shown;
    Then([&] {
      shown = output::CaptureScreen();
      throw platform::HostExit{platform::ExitScriptUsedUp};
    });
    RunProgram();
    return shown;
  }

  TempDir dir;
};

// In text mode the frame is the text screen in the VGA's glyphs and colours,
// as the window draws it, with blinking text and the cursor shown.
TEST_F(FrameOutTest, TextModeIsTheTextScreenAsTheWindowDrawsIt) {
  for (const char* keys : {"", "{Space}", "{Space}e"}) {
    SCOPED_TRACE(keys);
    const auto r = RunOmbrith({"--ui", "headless", "--clock", "09:30:00", "--keys", keys,
                               "--frame-out", dir.File("f.png")});
    EXPECT_EQ(r.status, platform::ExitScriptUsedUp) << r.err;
    const auto image = testing_support::DecodePng(ReadFile(dir.File("f.png")));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 720u);
    EXPECT_EQ(image->height, 400u);
    EXPECT_EQ(image->kind, output::PngKind::Rgb8);
    const output::ScreenState shown = ScreenAfter(keys);
    ASSERT_FALSE(shown.Graphics());
    EXPECT_TRUE(image->pixels == output::RgbImage(output::DrawScreen(shown, true)).pixels);
    // Not a blank picture: the screen has text on it.
    EXPECT_NE(std::count(image->pixels.begin(), image->pixels.end(), 0),
              static_cast<std::ptrdiff_t>(image->pixels.size()));
  }
}

TEST_F(FrameOutTest, FailuresAreOneLine) {
  const auto unwritable = RunOmbrith({"--ui", "headless", "--frame-out", "/nonexistent-dir/f.png"});
  EXPECT_EQ(unwritable.status, 1);
  // The write, not the used-up script, is what the user hears of.
  EXPECT_EQ(unwritable.err,
            "ombrith: cannot write /nonexistent-dir/f.png: No such file or directory\n");
  EXPECT_EQ(RunOmbrith({"--frame-out", dir.File("g.png")}).status, 2);  // headless only
}

}  // namespace
