// The main loop and its commands Generate, Display, Randomize and Quit, on
// the whole program.
#include "driver/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "platform/bios.h"
#include "platform/mouse.h"
#include "support/program_fixture.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace {

using hosts::Snapshot;
using hosts::TakeSnapshot;
using testing_support::ProgramTest;

// A text attribute holds the background in its high four bits and the foreground in its low four,
// so 0x5E is 5 (magenta) behind 0xE (yellow).
constexpr uint8_t MenuHighlight = 0x5E;  // yellow on magenta
constexpr uint8_t MenuItem = 0x71;       // blue on light grey

// Tests here queue all their steps first and then call RunProgram, which plays them as the program
// comes to wait for input. Assertions inside a step see the live state at that moment; those after
// RunProgram see only what the steps saved and what the program left behind.
class MainLoopTest : public ProgramTest {
 protected:
  // The splash takes the first input, so its step must be queued ahead of any menu keys. Tests
  // that call PowerOn themselves queue LeaveSplash again.
  void SetUp() override {
    ProgramTest::SetUp();
    ThenType(LeaveSplash);
  }
  // Types keys at the menu, then looks when the program next waits.
  void AtMenu(const std::string& keys, std::function<void()> look = nullptr) {
    // The keys are captured by value because the step runs later, inside RunProgram, when the
    // caller's string may be gone.
    Then([this, keys] { host.Type(keys); });
    if (look) Then([this, look] { look(); });
  }
  // Belongs last in the queue: it ends the program, which lets RunProgram return.
  void Quit() { ThenType(QuitAndLeave); }

  // Gives every point the height 40, so a picture drawn afresh from the map differs from one
  // cached earlier. That tells a redraw from a reuse.
  static void PoisonHeights() {
    for (auto& column : terrain::Terrain.HeightMap) column.fill(40);
  }
};

TEST_F(MainLoopTest, EscHighlightsQuitAndEnterThenQuits) {
  Snapshot first, second;
  AtMenu("{Esc}", [&] { first = TakeSnapshot(); });
  AtMenu("{Esc}", [&] { second = TakeSnapshot(); });
  AtMenu("{Enter}");
  ThenType("x");  // the exit screen
  EXPECT_EQ(RunProgram(), 0);
  for (const Snapshot* s : {&first, &second}) {
    // The highlight takes in six cells: the item's four letters and one blank on each side.
    for (int column = QuitColumn - 1; column <= QuitColumn + 4; ++column)
      EXPECT_EQ(s->Attr(column, 1), MenuHighlight);
    EXPECT_EQ(s->Attr(GenerateColumn, 1), MenuItem);
    // Snapshot cursor columns count from 0, while the menu's column constants count from 1.
    EXPECT_EQ(s->cursor.column + 1, QuitColumn);
    EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
  }
}

TEST_F(MainLoopTest, GenerateShowsItsProgressAndLeavesTheMenuAsItWas) {
  Snapshot menu, track, after;
  bool caught = false;
  Then([&] {
    // Taken before the command, as the reference for the restored screen at the end.
    menu = TakeSnapshot();
    // The first busy-wait of the chirp comes right after the generator.
    host.on_time_advanced = [&] {
      // Only the first tick is kept. Later ticks would overwrite it with screens from further on,
      // when the box may already be gone.
      if (!caught) track = TakeSnapshot();
      caught = true;
    };
    host.Type("g");
  });
  Then([&] {
    after = TakeSnapshot();
    // Time also passes on the way out of the program, so the hook is removed once its snapshot is
    // taken.
    host.on_time_advanced = nullptr;
  });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(caught);

  // Exactly the 665 cells of the track are yellow on red; the rest of the
  // window's bottom row is blank in white on blue; nothing scrolled.
  int yellow_on_red = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The track is 57 columns wide, 11 to 67. Rows 6 to 16 are full, 11 * 57 = 627 cells, and
      // row 17 adds the 38 cells of columns 11 to 48, which makes 665.
      const bool in_track =
          row >= 6 && row <= 17 && column >= 11 && column <= 67 && (row < 17 || column <= 48);
      const bool marked = track.Attr(column, row) == 0x4E && track.Char(column, row) == 177;
      // Compared for every cell of the screen, so a stray mark outside the track fails just as a
      // gap inside it does.
      EXPECT_EQ(marked, in_track) << column << "," << row;
      yellow_on_red += marked ? 1 : 0;
    }
  }
  EXPECT_EQ(yellow_on_red, 665);
  for (int column = 49; column <= 67; ++column) {
    EXPECT_EQ(track.Char(column, 17), ' ');
    EXPECT_EQ(track.Attr(column, 17), 0x1F);
  }
  // The box around it, from column 8 to 70 and row 3 to 19, title on row 4.
  EXPECT_EQ(track.Char(8, 3), 201);
  EXPECT_EQ(track.Char(70, 3), 187);
  EXPECT_EQ(track.Char(8, 19), 200);
  // The title has 18 characters; (57 - 18) / 2 rounds down to 19, which puts its start at column
  // 11 + 19 = 30.
  EXPECT_EQ(RowText(track, 4, 30, 47), "Generating Ombrith");
  EXPECT_EQ(track.Attr(30, 4), 0x1F);

  // The text holds attributes as well as characters, so this also shows the highlight still on the
  // same item.
  EXPECT_EQ(after.text, menu.text);
  EXPECT_EQ(after.cursor.shape, menu.cursor.shape);
}

TEST_F(MainLoopTest, FirstGenerateMakesTheLandscapeOfSeedZeroAndChirps) {
  AtMenu("g", [&] {
    // The run starts from seed 0 and the generator's draws leave this value, from which the next
    // Generate starts.
    EXPECT_EQ(terrain::Terrain.RandomSeed, 0xF535E187u);
    EXPECT_EQ(terrain::Terrain.HeightMap[32][32], -23);
    EXPECT_EQ(host.PortWrites().size(), 160u);
    // A new landscape drops the cached picture, so the next Display has to draw.
    EXPECT_FALSE(display::Display.ImageValid);
  });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(MainLoopTest, EachGenerateMakesANewLandscape) {
  terrain::HeightGrid first{};
  AtMenu("g", [&] { first = terrain::Terrain.HeightMap; });
  AtMenu("g", [&] {
    EXPECT_NE(terrain::Terrain.HeightMap, first);
    // No Randomize came between, so this seed follows directly from the one the first Generate
    // left.
    EXPECT_EQ(terrain::Terrain.RandomSeed, 0xF3335BD2u);
    for (const auto& column : terrain::Terrain.HeightMap) {
      for (const int16_t h : column) ASSERT_TRUE(h >= -63 && h <= 63);
    }
  });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(MainLoopTest, DisplayBeforeAnyGenerateShowsTheFlatSea) {
  Snapshot picture, menu, back;
  Then([&] {
    menu = TakeSnapshot();
    host.Type("d");
  });
  Then([&] {
    picture = TakeSnapshot();
    host.Type("{Esc}");
  });
  Then([&] { back = TakeSnapshot(); });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(picture.mode, platform::GraphicsMode);
  // The frame is 320 bytes a row, one per pixel, so pixel (x, y) is at y * 320 + x. The sea,
  // colour 32, ends at row 198; row 199 stays 0.
  for (int y = 80; y < 199; ++y) {
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(picture.frame[static_cast<std::size_t>(y * 320 + x)], 32) << x << "," << y;
  }
  for (int x = 0; x < 320; ++x)
    ASSERT_EQ(picture.frame[static_cast<std::size_t>(199 * 320 + x)], 0);
  // 768 bytes are 256 colours of three components each.
  EXPECT_EQ(0, std::memcmp(picture.dac.data(), display::Display.Palette.data(), 768));
  // Back at the menu as it was (but for the highlight, now on Display), the
  // cursor hidden again.
  EXPECT_EQ(back.mode, 3);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(back, row), RowText(menu, row)) << row;
  // Each cell takes two bytes, so 160 skips row 1, where the highlight has moved. Below it,
  // attributes must match too.
  EXPECT_TRUE(std::equal(back.text.begin() + 160, back.text.end(), menu.text.begin() + 160));
  EXPECT_EQ(back.Attr(DisplayColumn, 1), MenuHighlight);
  EXPECT_NE(back.cursor.shape & platform::CursorHiddenBit, 0);
}

TEST_F(MainLoopTest, OnlyBlankEnterEscOrAClickLeaveThePicture) {
  for (const char* leave : {"{Space}", "{Enter}", "{Esc}", "{Click}", "{RightClick}"}) {
    PowerOn({});
    ThenType(LeaveSplash);
    AtMenu("d");
    uint8_t mode_after_other_keys = 0;
    // Includes extended keys, which read as 0 and then a scan code; neither half may close the
    // picture.
    Then([&] { host.Type("a5Q{Left}{Down}{F1}"); });
    Then([&] {
      mode_after_other_keys = platform::VideoMode();
      host.Type(leave);
    });
    uint8_t mode_after_leaving = 0;
    Then([&] { mode_after_leaving = platform::VideoMode(); });
    Quit();
    EXPECT_EQ(RunProgram(), 0) << leave;
    EXPECT_EQ(mode_after_other_keys, platform::GraphicsMode) << leave;
    EXPECT_EQ(mode_after_leaving, platform::TextMode) << leave;
  }
}

TEST_F(MainLoopTest, ASecondDisplayShowsTheCachedPicture) {
  Snapshot first, second;
  AtMenu("g");
  AtMenu("d", [&] { first = TakeSnapshot(); });
  // Heights changed behind the program's back are not read again.
  Then([&] {
    // Done while the first picture is still up, so the second Display has the changed heights to
    // read if it draws anew.
    PoisonHeights();
    host.Type("{Esc}d");
  });
  Then([&] { second = TakeSnapshot(); });
  ThenType("{Esc}");
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(second.frame, first.frame);
}

TEST_F(MainLoopTest, SettingsKeepsTheCachedPicture) {
  Snapshot first, second;
  AtMenu("g");
  AtMenu("d", [&] { first = TakeSnapshot(); });
  ThenType("{Esc}s{End}{Enter}");  // Rough: deeper skirts for the next fresh drawing
  Then([&] {
    // The new roughness would change a fresh drawing, so equal frames at the end show the cache
    // was used.
    EXPECT_EQ(terrain::Terrain.Roughness, 2.0f);
    EXPECT_TRUE(display::Display.ImageValid);
    host.Type("d");
  });
  Then([&] { second = TakeSnapshot(); });
  ThenType("{Esc}");
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(second.frame, first.frame);
}

TEST_F(MainLoopTest, EdgeOrViewLeftWithEscMakeTheNextDisplayDrawAnew) {
  for (const char* command : {"e", "v"}) {
    PowerOn({});
    ThenType(LeaveSplash);
    Snapshot first, second;
    AtMenu("g");
    AtMenu("d", [&] { first = TakeSnapshot(); });
    Then([&] {
      PoisonHeights();
      // The first {Esc} closes the picture, the last leaves the command without a choice. Merely
      // opening it invalidates the picture.
      host.Type(std::string("{Esc}") + command + "{Esc}");
    });
    Then([&] {
      EXPECT_FALSE(display::Display.ImageValid) << command;
      host.Type("d");
    });
    Then([&] { second = TakeSnapshot(); });
    ThenType("{Esc}");
    Quit();
    EXPECT_EQ(RunProgram(), 0) << command;
    EXPECT_NE(second.frame, first.frame) << command;
    // Drawn from the new heights: the near line's land stands at row 80 + 127 - 40.
    EXPECT_NE(second.frame[static_cast<std::size_t>(167 * 320 + 10)], 32) << command;
  }
}

TEST_F(MainLoopTest, RandomizeSeedsFromTheClockUnderItsMenuItem) {
  platform::MachineSettings settings;
  // A fixed time makes the seed taken from the clock predictable.
  settings.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  PowerOn(settings);
  ThenType(LeaveSplash);
  Snapshot box;
  bool seen = false;
  Then([&] {
    host.on_time_advanced = [&] {
      // The box is up only while the command runs and is gone by the next wait, so the first tick
      // has to catch it.
      if (!seen) box = TakeSnapshot();
      seen = true;
    };
    host.Type("r");
  });
  Then([&] {
    host.on_time_advanced = nullptr;
    EXPECT_EQ(terrain::Terrain.RandomSeed, 0x1E190D2Du);
    EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
  });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(box.Char(RandomizeColumn, 3), 201);
  EXPECT_EQ(box.Attr(RandomizeColumn, 3), 0x1F);
  EXPECT_EQ(RowText(box, 4, RandomizeColumn + 2, RandomizeColumn + 15), "Randomizing...");
}

TEST_F(MainLoopTest, TwoRunsThatStartWithGenerateBuildTheSameLandscape) {
  terrain::HeightGrid first{};
  // Copied out, since the second run builds its landscape in the same global map.
  AtMenu("g", [&] { first = terrain::Terrain.HeightMap; });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  PowerOn({});
  ThenType(LeaveSplash);
  terrain::HeightGrid second{};
  AtMenu("g", [&] { second = terrain::Terrain.HeightMap; });
  Quit();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(first, second);
}

TEST_F(MainLoopTest, TheMouseDrivesTheMenuWithoutAKey) {
  // Two columns to the right moves to the next item; a left click chooses it.
  AtMenu("{MouseRight 2}{Click}",
         [&] { EXPECT_EQ(platform::VideoMode(), platform::GraphicsMode); });
  ThenType("{RightClick}");
  Quit();
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
