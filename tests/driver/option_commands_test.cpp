// The option commands: their lists under the menu items, their defaults,
// and what they change.
#include "driver/option_commands.h"

#include <gtest/gtest.h>

#include "display/scene.h"
#include "display/state.h"
#include "platform/console.h"
#include "support/program_fixture.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"
#include "textui/popup_list.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace {

using hosts::Snapshot;
using hosts::TakeSnapshot;
using testing_support::ProgramTest;

// Text attributes keep the background in the high four bits and the letter colour in the low four,
// so 0x71 is colour 1 on colour 7. ListHighlight matches the pair SetUp passes on: 5 * 16 + 14 =
// 0x5E.
constexpr uint8_t ListItem = 0x71;       // blue on light grey
constexpr uint8_t ListHighlight = 0x5E;  // yellow on magenta

// The commands called as the main loop calls them: with the cursor on the
// first letter of their menu item and the highlight colours of the menu.
class OptionCommandTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    textui::InitTextUi();
    textui::SetHighlightColors(14, 5);
    terrain::ClearHeightMap();
    // Heights stay within -63..63: x = 10, z = 20 gives 130 % 127 - 63 = -60. Neighbours along z
    // differ, so a flip or an inversion shows up in a comparison.
    for (int x = 0; x < terrain::MapSize; ++x) {
      for (int z = 0; z < terrain::MapSize; ++z)
        terrain::Terrain.HeightMap[x][z] = static_cast<int16_t>((x * 3 + z * 5) % 127 - 63);
    }
  }
  // Opens the list, looks at it, then types.
  template <typename Command>
  Snapshot Choose(Command command, int column, const std::string& keys) {
    platform::MoveCursor(static_cast<uint8_t>(column), 1);
    Snapshot list;
    // Queued before the command starts, because the command itself takes the keys. The step fills
    // the local list by reference, so it has to run before Choose returns.
    Then([&] {
      list = TakeSnapshot();
      host.Type(keys);
    });
    command();
    return list;
  }
  // Probes one column inside the left border and gives the first highlighted row, or 0 when there
  // is none, which no test expects.
  static int HighlightedRow(const Snapshot& s, int column) {
    for (int row = 1; row <= 25; ++row) {
      if (s.Attr(column + 1, row) == ListHighlight) return row;
    }
    return 0;
  }
};

TEST_F(OptionCommandTest, EdgeOpensOnTheCurrentModeUnderItsItem) {
  for (uint8_t mode = 0; mode <= 2; ++mode) {
    display::Display.EdgeMode = mode;
    const Snapshot list = Choose(driver::ChooseEdges, EdgeColumn, "{Esc}");
    EXPECT_EQ(list.Char(EdgeColumn, 3), 201);
    EXPECT_EQ(list.Attr(EdgeColumn, 3), ListItem);
    EXPECT_EQ(RowText(list, 4, EdgeColumn + 2, EdgeColumn + 9), "No Edges");
    // The border takes row 3 and the options follow from row 4, so mode 2 is expected on row 6.
    EXPECT_EQ(HighlightedRow(list, EdgeColumn), 4 + mode);
    EXPECT_EQ(display::Display.EdgeMode, mode) << "Esc leaves it";
  }
}

TEST_F(OptionCommandTest, EdgeSetsTheChosenMode) {
  struct Case {
    const char* keys;
    uint8_t mode;
  };
  // A letter chooses at once, while Home and Up only move the highlight and need Enter. From mode
  // 2, Up lands on 1 and a bare Enter keeps 2.
  for (const Case c : {Case{"n", 0}, Case{"b", 1}, Case{"s", 2}, Case{"{Home}{Enter}", 0},
                       Case{"{Up}{Enter}", 1}, Case{"{Enter}", 2}}) {
    display::Display.EdgeMode = 2;
    Choose(driver::ChooseEdges, EdgeColumn, c.keys);
    EXPECT_EQ(display::Display.EdgeMode, c.mode) << c.keys;
  }
}

TEST_F(OptionCommandTest, SettingsAlwaysOpensOnNormal) {
  struct Case {
    const char* keys;
    float roughness;
  };
  // The order of the cases matters, since the roughness carries over from one to the next: Esc
  // expects the 2.0 that "r" has just set. The last case goes up one row from Normal to reach 0.5.
  for (const Case c : {Case{"s", 0.5f}, Case{"{Enter}", 1.0f}, Case{"r", 2.0f}, Case{"{Esc}", 2.0f},
                       Case{"{Up}{Enter}", 0.5f}}) {
    const float before = terrain::Terrain.Roughness;
    const Snapshot list = Choose(driver::ChooseRoughness, SettingsColumn, c.keys);
    EXPECT_EQ(list.Char(SettingsColumn, 3), 201);
    EXPECT_EQ(HighlightedRow(list, SettingsColumn), 5)
        << "Normal, whatever the roughness was (" << before << ")";
    EXPECT_EQ(terrain::Terrain.Roughness, c.roughness) << c.keys;
  }
}

TEST_F(OptionCommandTest, ViewShowsItsMessageAtTheChosenOption) {
  struct Case {
    const char* keys;
    const char* message;
    int option_row;
  };
  for (const Case c : {Case{"{Enter}", "Flipping, Please Wait...", 4},
                       Case{"{Down}{Enter}", "Inverting, Please Wait...", 5}}) {
    // Run again for each case, so the second does not start from the heights and screen the first
    // left behind.
    SetUp();
    const Snapshot list = Choose(driver::ChooseView, ViewColumn, c.keys);
    EXPECT_EQ(HighlightedRow(list, ViewColumn), 4) << "the list opens on its first option";
    const Snapshot after = TakeSnapshot();
    // The box's corner stands where the chosen option's text began.
    EXPECT_EQ(textui::TextUi.ListCursor.column, ViewColumn + 2);
    EXPECT_EQ(textui::TextUi.ListCursor.row, c.option_row);
    EXPECT_EQ(after.Char(ViewColumn + 2, c.option_row), 201) << c.keys;
    EXPECT_EQ(after.Attr(ViewColumn + 2, c.option_row), 0x1F);
    // Both end columns count: the 24 characters of the flipping message fill ViewColumn + 4 to
    // ViewColumn + 27.
    EXPECT_EQ(RowText(after, c.option_row + 1, ViewColumn + 4,
                      ViewColumn + 3 + static_cast<int>(std::string(c.message).size())),
              c.message);
  }
}

TEST_F(OptionCommandTest, ViewTwiceGivesBackTheMap) {
  const terrain::HeightGrid original = terrain::Terrain.HeightMap;
  // Each option undoes itself, so every pass ends on the original map and the next can start from
  // it. The check in between catches a command that does nothing, which the second check alone
  // would let through.
  for (const char* keys : {"{Enter}", "{Down}{Enter}", "v", "i"}) {
    Choose(driver::ChooseView, ViewColumn, keys);
    EXPECT_NE(terrain::Terrain.HeightMap, original) << keys;
    Choose(driver::ChooseView, ViewColumn, keys);
    EXPECT_EQ(terrain::Terrain.HeightMap, original) << keys;
  }
  terrain::HeightGrid flipped = original;
  // Flipping reverses z within each x, so the height at z moves to MapSize - 1 - z.
  for (auto& column : flipped) std::reverse(column.begin(), column.end());
  Choose(driver::ChooseView, ViewColumn, "v");
  EXPECT_EQ(terrain::Terrain.HeightMap, flipped);
}

TEST_F(OptionCommandTest, EscInViewChangesNothingAndShowsNoBox) {
  const terrain::HeightGrid original = terrain::Terrain.HeightMap;
  const Snapshot list = Choose(driver::ChooseView, ViewColumn, "{Esc}");
  const Snapshot after = TakeSnapshot();
  EXPECT_EQ(terrain::Terrain.HeightMap, original);
  // The first snapshot was taken with the list open, so equal characters mean the command leaves
  // its list on the screen. Colours are not compared.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(after.Char(column, row), list.Char(column, row)) << column << "," << row;
  }
}

class OptionMenuTest : public ProgramTest {};

TEST_F(OptionMenuTest, ListsOpenUnderTheirMenuItemsAndTheMenuComesBack) {
  struct Case {
    const char* key;
    int column;
  };
  for (const Case c : {Case{"v", ViewColumn}, Case{"e", EdgeColumn}, Case{"s", SettingsColumn}}) {
    PowerOn({});
    Snapshot menu, list, back;
    // All the steps are queued before RunProgram and are used in this order: splash, menu, open
    // list, menu again. The snapshots hold nothing until the run has reached them.
    ThenType(LeaveSplash);
    Then([&] {
      menu = TakeSnapshot();
      host.Type(c.key);
    });
    Then([&] {
      list = TakeSnapshot();
      host.Type("{Esc}");
    });
    Then([&] {
      back = TakeSnapshot();
      host.Type(QuitAndLeave);
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(list.Char(c.column, 3), 201) << c.key;
    // The cell where the list's corner stood must show what the menu screen had there before.
    EXPECT_EQ(back.Char(c.column, 3), menu.Char(c.column, 3));
    EXPECT_EQ(back.Attr(c.column + 1, 1), 0x5E) << "the command's item stays highlighted";
    EXPECT_EQ(RowText(back, 2, 1, 80), RowText(menu, 2, 1, 80));
  }
}

}  // namespace
