// PrtSc in the window knows the landscape it shows: render --from the
// screenshot draws exactly the picture that was on the screen (or that the
// next Display shows, from the menu), and makes the same landscape in any
// other form, after Randomize, several Generates, both views, each edge
// mode and the Settings around a Display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/window/screenshot.h"
#include "output/png_file.h"
#include "output/vga_colours.h"
#include "output/vga_screen.h"
#include "platform/bios.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "window_end_to_end.h"

namespace {

using window_testing::Child;
using window_testing::Clock;
using window_testing::StepTimeout;
using window_testing::WindowEndToEnd;
using namespace std::chrono_literals;

// Randomize reads this clock, in the window and here alike.
constexpr const char* FixedClock = "13:45:30.25";

// The keys as xdotool names them, as the headless host's script has them.
std::string Script(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& key : keys)
    script += key == "space" ? " " : key == "Escape" ? "{Esc}" : key;
  return script;
}

// The screen the program shows after the splash and these keys, drawn here.
output::ScreenState ScreenAfter(const std::vector<std::string>& keys) {
  output::ScreenState screen;
  hosts::HeadlessHost host;
  host.AtNextWait([&] { host.Type(Script(keys)); });
  host.on_script_end = [&] {
    screen = output::CaptureScreen();
    throw platform::HostExit{platform::ExitScriptUsedUp};
  };
  platform::AttachHost(&host);
  platform::MachineSettings machine;
  machine.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  driver::PowerOn(machine);
  try {
    driver::RunOmbrith();
  } catch (const platform::HostExit&) {}
  platform::AttachHost(nullptr);
  return screen;
}

// The screen a 320 x 200 indexed PNG of render's shows: its indices in the
// frame, its palette in the DAC (each colour exactly one of the DAC's).
std::optional<output::ScreenState> ScreenOf(const output::PngImage& png) {
  if (png.kind != output::PngKind::Indexed8 || png.pixels.size() != 64'000) return std::nullopt;
  output::ScreenState screen;
  screen.mode = platform::GraphicsMode;
  std::copy(png.pixels.begin(), png.pixels.end(), screen.frame.begin());
  for (std::size_t i = 0; i < png.palette.size() && i < screen.dac.size(); ++i) {
    screen.dac[i] = static_cast<uint8_t>(png.palette[i] >> 2);
    if (output::Expand6To8(screen.dac[i]) != png.palette[i]) return std::nullopt;
  }
  return screen;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string SettingsOf(const output::PngImage& image) {
  for (const auto& [key, value] : image.text) {
    if (key == "Ombrith-Settings") return value;
  }
  return "(none)";
}

class WindowScreenshotLandscape : public WindowEndToEnd {
 protected:
  // Presses PrtSc until the screenshot shows this screen.
  std::string ScreenshotFileShowing(const output::ScreenState& screen) {
    return WindowEndToEnd::ScreenshotFileShowing(hosts::ScreenshotPng(screen, true));
  }

  // The program in the window at the menu, the splash behind it.
  std::unique_ptr<Child> StartAtMenu() {
    auto program = std::make_unique<Child>(
        std::vector<std::string>{testing_support::OmbrithBinary(), "--ui", "window", "--mute",
                                 "--pace", "instant", "--clock", FixedClock},
        ProgramEnv(), dir_.File("home"), dir_.File("ombrith.err"));
    EXPECT_TRUE(program->Started());
    const std::string window = WaitForWindow(*program);
    EXPECT_NE(window, "") << testing_support::ReadFile(dir_.File("ombrith.err"));
    if (window.empty()) return program;
    Xdotool({"windowfocus", "--sync", window});
    // Before any Generate a screenshot tells of no landscape.
    const auto splash = testing_support::DecodePng(ScreenshotFileShowing(ScreenAfter({})));
    EXPECT_TRUE(splash && splash->text == output::PictureText());
    Xdotool({"key", "space"});
    return program;
  }

  void Type(const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"key", "--delay", "20"};
    command.insert(command.end(), keys.begin(), keys.end());
    Xdotool(command);
  }

  // Types the keys one at a time, each once the screen before it is on the
  // window: a key typed ahead meets the screen it comes to in a script only
  // if the program is as quick as the typing, and how quick it is depends on
  // how busy the machine is.
  void TypeWaitingForEachScreen(const std::vector<std::string>& keys) {
    std::vector<std::string> typed = {"space"};
    for (const std::string& key : keys) {
      Type({key});
      typed.push_back(key);
      const output::ScreenState now = ScreenAfter(typed);
      const auto shot = testing_support::DecodePng(ScreenshotFileShowing(now));
      const auto expected = testing_support::DecodePng(hosts::ScreenshotPng(now, true));
      ASSERT_TRUE(shot && expected && shot->pixels == expected->pixels) << Script(typed);
    }
  }

  // render --from the picture: the PNG it draws, and its status.
  std::optional<output::PngImage> RenderFrom(const std::string& shot) {
    std::ofstream(dir_.File("shot.dat"), std::ios::binary) << shot;
    const auto r = testing_support::RunOmbrith(
        {"render", "--from", dir_.File("shot.dat"), "--out", dir_.File("render.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    return testing_support::DecodePng(testing_support::ReadFile(dir_.File("render.png")));
  }

  // The screenshot, pixel for pixel, is render's picture from it taken
  // through the screenshot's own drawing and scaling.
  void ExpectRenderDrawsIt(const std::string& shot) {
    const auto png = testing_support::DecodePng(shot);
    ASSERT_TRUE(png);
    const auto rendered = RenderFrom(shot);
    ASSERT_TRUE(rendered);
    const auto screen = ScreenOf(*rendered);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(testing_support::DecodePng(hosts::ScreenshotPng(*screen, true))->pixels ==
                png->pixels)
        << SettingsOf(*png);
  }

  void Quit(Child& program) {
    Type({"q", "space"});
    ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
    EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
  }
};

TEST_F(WindowScreenshotLandscape, RenderFromAScreenshotDrawsThePictureThatWasShown) {
  struct Case {
    std::vector<std::string> keys;  // at the menu, ending in the picture
    const char* direct;             // render's options for the same landscape
  };
  const Case cases[] = {
      {{"r", "g", "g", "v", "v", "s", "r", "d"},
       "--seed 0x1E190D2D --generations 2 --view flip --skirts rough"},
      {{"s", "r", "g", "d", "Escape", "s", "s", "e", "n", "d"},
       "--roughness rough --edges none --skirts smooth"},
      {{"s", "s", "g", "v", "v", "v", "i", "e", "b", "d", "Escape", "s", "r", "d"},
       "--roughness smooth --view flip --view invert --edges black"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Script(c.keys));
    const std::unique_ptr<Child> program = StartAtMenu();
    TypeWaitingForEachScreen(c.keys);
    const output::ScreenState shown = ScreenAfter(Concat({"space"}, c.keys));
    ASSERT_TRUE(shown.Graphics());
    const std::string shot = ScreenshotFileShowing(shown);
    ASSERT_FALSE(shot.empty());
    ExpectRenderDrawsIt(shot);

    // The same landscape in other forms, on finer grids too.
    for (const char* size : {"129", "257"}) {
      SCOPED_TRACE(size);
      const std::vector<std::string> files = {
          "--size", size, "--mesh", dir_.File("m.obj"), "--heightmap", dir_.File("h.r16")};
      auto from =
          testing_support::RunOmbrith(Concat({"render", "--from", dir_.File("shot.dat")}, files));
      ASSERT_EQ(from.status, 0) << from.err;
      const std::string mesh = testing_support::ReadFile(dir_.File("m.obj"));
      const std::string map = testing_support::ReadFile(dir_.File("h.r16"));
      std::filesystem::remove(dir_.File("m.obj"));
      std::filesystem::remove(dir_.File("h.r16"));
      std::vector<std::string> direct = {"render"};
      for (std::string line = c.direct; !line.empty();) {
        const std::size_t space = line.find(' ');
        direct.push_back(line.substr(0, space));
        line = space == std::string::npos ? "" : line.substr(space + 1);
      }
      ASSERT_EQ(testing_support::RunOmbrith(Concat(direct, files)).status, 0);
      EXPECT_TRUE(testing_support::ReadFile(dir_.File("m.obj")) == mesh) << "the meshes differ";
      EXPECT_TRUE(testing_support::ReadFile(dir_.File("h.r16")) == map) << "the maps differ";
    }
    Type({"Escape"});
    Quit(*program);
  }
}

// From the menu, PrtSc's screenshot carries the landscape the next Display
// shows, and render draws that picture from it.
TEST_F(WindowScreenshotLandscape, AtTheMenuItIsTheLandscapeTheNextDisplayShows) {
  const std::vector<std::string> keys = {"s", "r", "g", "r", "g", "v", "i", "e", "b", "s", "s"};
  const std::unique_ptr<Child> program = StartAtMenu();
  Type(keys);
  const output::ScreenState menu = ScreenAfter(Concat({"space"}, keys));
  ASSERT_FALSE(menu.Graphics());
  const std::string menu_shot = ScreenshotFileShowing(menu);
  ASSERT_FALSE(menu_shot.empty());
  Type({"d"});
  const output::ScreenState shown = ScreenAfter(Concat(Concat({"space"}, keys), {"d"}));
  const std::string shot = ScreenshotFileShowing(shown);
  ASSERT_FALSE(shot.empty());
  const std::string settings = SettingsOf(*testing_support::DecodePng(menu_shot));
  EXPECT_EQ(settings, SettingsOf(*testing_support::DecodePng(shot)));
  EXPECT_NE(settings, "(none)");
  ExpectRenderDrawsIt(shot);
  const auto from_menu = RenderFrom(menu_shot);
  ASSERT_TRUE(from_menu);
  const auto screen = ScreenOf(*from_menu);
  ASSERT_TRUE(screen);
  EXPECT_TRUE(testing_support::DecodePng(hosts::ScreenshotPng(*screen, true))->pixels ==
              testing_support::DecodePng(shot)->pixels);
  Type({"Escape"});
  Quit(*program);
}

}  // namespace
