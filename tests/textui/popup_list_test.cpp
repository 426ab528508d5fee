/*
 * Drives PopupList with scripted keys and mouse actions and checks the option number it returns,
 * the screen, the cursor and the caller's list. A list holds its width template in slot 0 and its
 * options from slot 1 up to the first empty slot or the end of the array. ExpectedList lays a list
 * over a copy of the painted screen, while AtNextWait callbacks copy the real screen during the
 * wait and then type the key that ends it. Two things outlast a call: the blanks added to the
 * options, and TextUi.ListCursor.
 */
#include "textui/popup_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "textui/input_codes.h"
#include "textui/state.h"
#include "textui_fixture.h"

namespace {

using textui::ChoiceList;
using textui_test::Attr;
using textui_test::Screen;

// Slots past the options stay empty from the initialisation, and the first of them closes the
// list. There must be fewer options than slots, since slot 0 is taken by the template.
ChoiceList MakeList(std::string_view templ, const std::vector<std::string>& options) {
  ChoiceList items{};
  items[0] = templ;
  for (std::size_t i = 0; i < options.size(); ++i) items[i + 1].Assign(options[i]);
  return items;
}

// The template's 12 characters set the option width, and the frame is 12 + 4 = 16 wide: two
// borders and a blank on either side of the option.
ChoiceList EdgeList() {
  return MakeList("############", {"No Edges", "Black Edges", "Smart Edges"});
}

class PopupListTest : public textui_test::TextUiTest {
 protected:
  static constexpr uint8_t Box = Attr(0, 15);
  static constexpr uint8_t Highlight = Attr(15, 0);

  // A list frame of width w at (x, y) with the given rows of options (as
  // filled up), the highlighted one (row number, 0 none), and its shadow.
  static Screen ExpectedList(Screen screen, int x, int y, int w,
                             const std::vector<std::string>& rows, int highlighted) {
    const int visible = static_cast<int>(rows.size());
    screen.Box(x, y, w, visible + 2, Box);
    for (int k = 1; k <= visible; ++k) {
      // The highlight covers the option and the blank on both sides of it, but not the borders.
      const uint8_t attribute = k == highlighted ? Highlight : Box;
      screen.Put(x + 1, y + k, ' ', attribute);
      screen.Text(x + 2, y + k, rows[static_cast<std::size_t>(k - 1)], attribute);
      screen.Put(x + 2 + static_cast<int>(rows[static_cast<std::size_t>(k - 1)].size()), y + k, ' ',
                 attribute);
    }
    screen.Shadow(x, y, w, visible + 2);
    return screen;
  }
};

TEST_F(PopupListTest, EdgeListAtTenThreeWithDefaultTwo) {
  PaintScreen();
  const Screen painted = Screen::Now();
  ChoiceList items = EdgeList();
  Screen waiting;
  // The copy is taken while the list waits, so it shows the first drawing before any key has
  // acted. Without the Enter typed here the call would have no input to end on.
  host.AtNextWait([&] {
    waiting = Screen::Now();
    // The cursor stands on the first letter of the highlighted option: column 10 + 2 and row 3 +
    // 2.
    EXPECT_EQ(CursorColumn(), 12);
    EXPECT_EQ(CursorRow(), 5);
    host.Type("{Enter}");
  });
  EXPECT_EQ(textui::PopupList(10, 3, 2, "", items), 2);

  // Frame columns 10..25, rows 3..7; shadow columns 26, 27 of rows 4..7 and row 8 from 12 to 27.
  const Screen expected =
      ExpectedList(painted, 10, 3, 16, {"No Edges    ", "Black Edges ", "Smart Edges "}, 2);
  EXPECT_EQ(expected.DiffersFrom(waiting), "");
  EXPECT_EQ(waiting.Attribute(11, 5), Highlight);
  EXPECT_EQ(waiting.Attribute(24, 5), Highlight);
  EXPECT_EQ(waiting.Attribute(25, 5), Box);
  EXPECT_EQ(waiting.Attribute(27, 8), Attr(7, 0));
  EXPECT_EQ(waiting.Char(27, 8), PaintChar(27, 8));

  // The options stay filled up in the caller's list.
  EXPECT_EQ(items[1], "No Edges    ");
  EXPECT_EQ(items[3], "Smart Edges ");
  EXPECT_TRUE(items[4].empty());
  EXPECT_EQ(textui::TextUi.ListCursor.column, 12);
  EXPECT_EQ(textui::TextUi.ListCursor.row, 5);
  // The highlighted row is not drawn last: option 3 follows it in the box's colours, and those
  // remain set.
  EXPECT_EQ(platform::TextAttribute(), Box);  // the last option row's colours
}

TEST_F(PopupListTest, KeysAndPointerMoveTheHighlight) {
  struct Case {
    const char* script;
    int16_t start;
    uint8_t result;
  };
  // Extended scan codes are upper-cased like letters, which takes 32 off those from 97 to 122. So
  // 103 becomes 71, the code of Home, 104 becomes 72 for Up, 111 becomes 79 for End and 112
  // becomes 80 for Down. Keys wrap round at the ends of the list, while pointer movements stop
  // there.
  const Case cases[] = {
      {"{Up}{Enter}", 1, 3},  // wraps round
      {"{Down}{Enter}", 3, 1},
      {"{Down}{Down}{Up}{Enter}", 1, 2},
      {"{End}{Enter}", 1, 3},
      {"{Home}{Enter}", 3, 1},
      {"{Char 254}{Enter}", 3, 1},
      {"{Ctrl+F10}{Enter}", 3, 1},      // scan 103 upper-cased: Home
      {"{Alt+F1}{Enter}", 1, 3},        // 104: Up
      {"{Alt+F8}{Enter}", 1, 3},        // 111: End
      {"{Alt+F9}{Enter}", 3, 1},        // 112: Down
      {"{MouseDown 1}|{Enter}", 3, 3},  // stays at the last
      {"{MouseDown 1}|{Enter}", 1, 2},  // one row is a movement
      {"{MouseUp 1}|{Enter}", 1, 1},
      {"{MouseUp 1}|{MouseUp 1}|{Enter}", 3, 1},
      {"{MouseLeft 5}|{Enter}", 2, 2},  // across means nothing here
      {"{Down}{Click}", 1, 2},
      {"{RightClick}", 2, textui::InputNone},
      {"{Esc}", 2, textui::InputNone},
      {"s", 1, 3},  // hot key: returned at once
      {"b", 3, 2},
      {"x{F1}{Left}{Tab}{Enter}", 2, 2},
      {"{Enter}", 0, 0},  // no option highlighted
      {"{Down}{Enter}", 0, 1},
      {"{Enter}", 300, 1},  // a default past 255 is taken as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A fresh list for each case, because PopupList fills up the options in place.
    ChoiceList items = EdgeList();
    TypeInSteps(c.script);
    EXPECT_EQ(textui::PopupList(10, 3, c.start, "", items), c.result);
    // Shows that the call did not return before the last key of the script.
    EXPECT_TRUE(host.ScriptUsedUp());
  }
}

TEST_F(PopupListTest, HotKeyRedrawsAndLeavesTheCursorOnTheOption) {
  PaintScreen();
  const Screen painted = Screen::Now();
  ChoiceList items = EdgeList();
  host.Type("s");
  EXPECT_EQ(textui::PopupList(10, 3, 1, "", items), 3);
  EXPECT_SCREEN(
      ExpectedList(painted, 10, 3, 16, {"No Edges    ", "Black Edges ", "Smart Edges "}, 3));
  // The cursor has moved to the picked option, 3 + 3 = row 6, so the list was drawn again before
  // the call returned.
  EXPECT_EQ(CursorColumn(), 12);
  EXPECT_EQ(CursorRow(), 6);
}

TEST_F(PopupListTest, LastOfSeveralMatchingOptionsIsPicked) {
  ChoiceList items = MakeList("#####", {"Alpha", "Apple", "Beta"});
  host.Type("a");
  // Alpha and Apple both begin with A; the later one wins, whatever the starting option was.
  EXPECT_EQ(textui::PopupList(10, 3, 3, "", items), 2);
}

TEST_F(PopupListTest, DefaultZeroHighlightsNothingAndLeavesTheCursor) {
  PaintScreen();
  const Screen painted = Screen::Now();
  ChoiceList items = EdgeList();
  Screen waiting;
  host.AtNextWait([&] {
    waiting = Screen::Now();
    host.Type("{Esc}");
  });
  EXPECT_EQ(textui::PopupList(10, 3, 0, "", items), textui::InputNone);
  EXPECT_EQ(ExpectedList(painted, 10, 3, 16, {"No Edges    ", "Black Edges ", "Smart Edges "}, 0)
                .DiffersFrom(waiting),
            "");
  // Column 0 means that no option has been highlighted yet, so there is no place to put the
  // cursor.
  EXPECT_EQ(textui::TextUi.ListCursor.column, 0);
  // The last row's closing blank is written in column 24, which leaves the cursor one column
  // further on.
  EXPECT_EQ(CursorColumn(), 24 + 1);  // where the last option row ended
  EXPECT_EQ(CursorRow(), 6);
}

TEST_F(PopupListTest, ListCursorOutlivesTheListUntilTheProgramIsLoadedAfresh) {
  ChoiceList items = EdgeList();
  host.Type("{Enter}");
  textui::PopupList(10, 3, 2, "", items);

  // A later list with nothing highlighted puts the cursor where the earlier one left it.
  ChoiceList other = EdgeList();
  host.Type("{Enter}");
  // Column 12 and row 5 lie outside this second list, which starts at column 40. The position can
  // only come from the first list, through the shared ListCursor.
  EXPECT_EQ(textui::PopupList(40, 3, 0, "", other), 0);
  EXPECT_EQ(CursorColumn(), 12);
  EXPECT_EQ(CursorRow(), 5);

  PowerOn({});
  EXPECT_EQ(textui::TextUi.ListCursor.column, 0);
  EXPECT_EQ(textui::TextUi.ListCursor.row, 0);
}

TEST_F(PopupListTest, KeptOnTheScreen) {
  struct Case {
    const char* name;
    int16_t x, y;
    int frame_x, frame_y;
    std::vector<std::string> rows;
  };
  // In the first case the frame moves to 62 and ends at column 77, leaving 78 and 79 for the
  // shadow. In the second it moves up to row 22 and has space for one option, with its shadow in
  // row 25. Zero and negative positions centre the list: (80 - 16) / 2 = 32 and (25 - 5) / 2 = 10.
  const std::vector<Case> cases = {
      {"x + W = 79", 63, 3, 62, 3, {"No Edges    ", "Black Edges ", "Smart Edges "}},
      {"y of 30", 10, 30, 10, 22, {"No Edges    "}},
      {"default position", 0, -4, 32, 10, {"No Edges    ", "Black Edges ", "Smart Edges "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintScreen();
    const Screen painted = Screen::Now();
    ChoiceList items = EdgeList();
    host.Type("{Enter}");
    EXPECT_EQ(textui::PopupList(c.x, c.y, 1, "", items), 1);
    EXPECT_SCREEN(ExpectedList(painted, c.frame_x, c.frame_y, 16, c.rows, 1));
  }
}

TEST_F(PopupListTest, ThirtyOptionsScrollToKeepTheHighlightOnTheLastRow) {
  std::vector<std::string> options;
  for (int k = 1; k <= 30; ++k)
    options.push_back("Option " + std::string(k < 10 ? "0" : "") + std::to_string(k));
  ChoiceList items = MakeList("#########", options);
  PaintScreen();
  const Screen painted = Screen::Now();

  std::string downs;
  // Starting at option 1, 24 steps down lead to option 25.
  for (int k = 1; k < 25; ++k) downs += "{Down}";
  Screen waiting;
  host.Type(downs);
  host.AtNextWait([&] {
    waiting = Screen::Now();
    host.Type("{Enter}");
  });
  EXPECT_EQ(textui::PopupList(10, 3, 1, "", items), 25);

  // Twenty rows are visible, so with option 25 on the last one the first shows 25 - 20 + 1 = 6,
  // which is index 5. The highlight is then in screen row 3 + 20 = 23.
  std::vector<std::string> rows(options.begin() + 5, options.begin() + 25);  // options 6 to 25
  EXPECT_EQ(ExpectedList(painted, 10, 3, 13, rows, 20).DiffersFrom(waiting), "");
  EXPECT_EQ(CursorRow(), 23);

  // Back to the top: the first twenty again.
  host.Type("{Home}{Enter}");
  EXPECT_EQ(textui::PopupList(10, 3, 25, "", items), 1);
  std::vector<std::string> top(options.begin(), options.begin() + 20);
  // The earlier list is still on the screen and has the same frame, so the copy taken then serves
  // as the background.
  EXPECT_SCREEN(ExpectedList(waiting, 10, 3, 13, top, 1));
}

TEST_F(PopupListTest, TitleWidensTheFrameAndStandsInTheTopBorder) {
  PaintScreen();
  const Screen painted = Screen::Now();
  ChoiceList items = EdgeList();
  host.Type("{Enter}");
  EXPECT_EQ(textui::PopupList(10, 3, 1, "Edge of the map", items), 1);  // 15 characters

  // The title is longer than the template and sets the width: 15 + 4 = 19. The options are filled
  // to 15 characters as well, so that the highlight still reaches across the frame.
  Screen expected = ExpectedList(painted, 10, 3, 19,
                                 {"No Edges       ", "Black Edges    ", "Smart Edges    "}, 1);
  // The end pieces stand directly on both sides of the title, in columns 11 and 27; the corner
  // follows in column 28.
  expected.Put(11, 3, 181, Box);
  expected.Text(12, 3, "Edge of the map", Box);
  expected.Put(27, 3, 198, Box);
  EXPECT_SCREEN(expected);
}

TEST_F(PopupListTest, TitleOfFourteenWithATemplateOfTwelve) {
  ChoiceList items = EdgeList();
  host.Type("{Enter}");
  textui::PopupList(10, 3, 1, "Fourteen chars", items);
  const Screen shown = Screen::Now();
  EXPECT_EQ(items[1], "No Edges      ");  // W = 18
  EXPECT_EQ(shown.Char(10, 3), textui_test::DTopLeft);
  EXPECT_EQ(shown.Char(11, 3), 181);
  EXPECT_EQ(shown.Char(12, 3), 'F');
  EXPECT_EQ(shown.Char(25, 3), 's');
  EXPECT_EQ(shown.Char(26, 3), 198);
  EXPECT_EQ(shown.Char(27, 3), textui_test::DTopRight);
}

TEST_F(PopupListTest, ListWithoutItsClosingEmptySlotEndsAtTheLastSlot) {
  ChoiceList items{};
  items[0] = "####";
  for (std::size_t i = 1; i < items.size(); ++i) items[i].Assign("x" + std::to_string(i));
  // End goes to option 255 and Up to 254, which keeps the result apart from InputNone, also 255.
  // The rows scroll with the highlight, so 254 takes over the last visible row.
  TypeInSteps("{End}|{Up}{Enter}");
  EXPECT_EQ(textui::PopupList(10, 3, 1, "", items), 254);
  EXPECT_EQ(items[255], "x255");
  const Screen shown = Screen::Now();  // the last visible row, 23, shows option 254
  EXPECT_EQ(
      std::string({static_cast<char>(shown.Char(12, 23)), static_cast<char>(shown.Char(13, 23)),
                   static_cast<char>(shown.Char(14, 23)), static_cast<char>(shown.Char(15, 23))}),
      "x254");
}

TEST_F(PopupListTest, OptionsAreFilledOnlyToTheirCapacity) {
  ChoiceList items = MakeList("##", {"A", "B"});
  host.Type("{Enter}");
  // The title asks for options of 40 characters, but a slot holds 24, so filling must stop there
  // and leave the next slot alone.
  textui::PopupList(1, 3, 1, std::string(40, 'T'), items);  // W = 44
  EXPECT_EQ(items[1].size(), 24u);
  EXPECT_EQ(items[1], "A" + std::string(23, ' '));
}

}  // namespace
