/*
 * Checks message boxes and frames by comparing the whole screen, not just the cells of the box.
 * Each test paints the screen, copies it into an expected Screen, calls ShowMessage or DrawFrame,
 * applies to the copy by hand what should have changed, and compares the two, so a stray write
 * outside the box fails as well. SetBoxColors stores colours that later draws read, so it has to
 * be called before the box is drawn. LayoutCases supplies the text layouts; the remaining tests
 * cover shadows, clearing, border styles and the bottom row.
 */
#include "textui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "textui_fixture.h"

namespace {

using textui_test::Attr;
using textui_test::Screen;

class MessageBoxTest : public textui_test::TextUiTest {};

TEST_F(MessageBoxTest, WorkedExampleByeBox) {
  PaintScreen();
  Screen expected = Screen::Now();
  // The backslashes split the text into a blank, BYE and a blank, and every line but the last gets
  // one more blank at its end. BYE with its blank is 4 long; two borders and a left margin make
  // the width 7, and three lines with two borders make the height 5.
  textui::ShowMessage(22, 6, " \\BYE\\ ", false);

  const uint8_t box = Attr(0, 15);  // the colours before any SetBoxColors
  expected.Box(22, 6, 7, 5, box);
  expected.Text(24, 7, "  ", box);
  expected.Text(24, 8, "BYE ", box);
  expected.Text(24, 9, " ", box);
  expected.Shadow(22, 6, 7, 5);  // ShadowColor 8: characters kept, grey on black
  EXPECT_SCREEN(expected);
  EXPECT_EQ(platform::TextAttribute(), box);
}

// One text and the box it must give. x and y are what the caller asks for; box_x and box_y are
// where the box has to land once defaults and screen limits are applied.
struct LayoutCase {
  const char* name;
  std::string text;
  int16_t x, y;
  bool centre;
  int box_x, box_y, box_width, box_height;
  std::vector<std::string> lines;  // as they stand in the box, centring blanks included
};

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  // Positions of -1 and of 0 both ask for the default place. The expected values agree with (79 -
  // width) / 2 and (24 - height) / 2, rounded down: here 76 / 2 = 38 and 21 / 2 = 10.
  cases.push_back({"empty text", "", -1, -1, false, 38, 10, 3, 3, {""}});
  const std::string seventy = Repeat("0123456789", 7);
  cases.push_back({"line of 70", seventy, 0, 0, false, 8, 10, 63, 3, {seventy.substr(0, 60)}});
  // Two separators in a row leave an empty middle line that still gets its added blank. A
  // separator at the very end, as in the next case, opens a last line that is empty but takes up a
  // row.
  cases.push_back({"two backslashes", "AB\\\\CD", 5, 5, false, 5, 5, 6, 5, {"AB ", " ", "CD"}});
  cases.push_back({"ends in a backslash", "HI\\", 5, 5, false, 5, 5, 6, 4, {"HI ", ""}});
  // The widest line is ABCD with its blank, 5 characters. ABC with its blank is 4 and moves by (5
  // - 4) / 2 = 0; AB is 2 and moves by (5 - 2) / 2 = 1.
  cases.push_back({"centred by none and by one",
                   "ABCD\\ABC\\AB",
                   5,
                   5,
                   true,
                   5,
                   5,
                   8,
                   5,
                   {"ABCD ", "ABC ", " AB"}});
  // From column 60 a box 23 wide would run to column 82. Moved left to 52 it covers columns 52 to
  // 74, and its shadow takes 75 and 76.
  cases.push_back(
      {"x of 60 with width 20", Repeat("W", 20), 60, 5, false, 52, 5, 23, 3, {Repeat("W", 20)}});

  // Fifteen lines, the second 65 long, centred at the default position.
  std::string fifteen = "Title\\" + Repeat("S", 65) + Repeat("\\Line", 13);
  // The cut to 60 also removes the blank added to the long line. Title and its blank are 6 long,
  // so (60 - 6) / 2 = 27 blanks go in front; the last line has no added blank and gets (60 - 4) /
  // 2 = 28.
  std::vector<std::string> fifteen_lines = {Repeat(" ", 27) + "Title ", Repeat("S", 60)};
  for (int k = 3; k <= 14; ++k) fifteen_lines.push_back(Repeat(" ", 27) + "Line ");
  fifteen_lines.push_back(Repeat(" ", 28) + "Line");
  cases.push_back({"fifteen lines, one of 65", fifteen, -1, -1, true, 8, 3, 63, 17, fifteen_lines});

  // More lines than the box holds: the first twenty are kept.
  std::string many;
  std::vector<std::string> twenty;
  for (int k = 1; k <= 25; ++k) many += (k > 1 ? "\\L" : "L") + std::to_string(k % 10);
  for (int k = 1; k <= 20; ++k) twenty.push_back("L" + std::to_string(k % 10) + " ");
  cases.push_back({"twenty-five lines", many, -1, -1, false, 36, 1, 6, 22, twenty});

  // A text past 255 characters is cut there.
  const std::string row60 = Repeat("R", 60);
  const std::string long_text = Repeat(row60 + "\\", 4) + "ABCDEFGHIJKLMNOP";
  // Four rows with their separators use 4 * 61 = 244 of the 255 characters, which leaves 11 for
  // the last line: A to K.
  cases.push_back({"text of 260",
                   long_text,
                   -1,
                   -1,
                   false,
                   8,
                   8,
                   63,
                   7,
                   {row60, row60, row60, row60, "ABCDEFGHIJK"}});
  return cases;
}

TEST_F(MessageBoxTest, SplitsSizesCentresAndPlacesLines) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    PaintScreen();
    Screen expected = Screen::Now();
    textui::SetBoxColors(15, 1, 0);
    textui::ShowMessage(c.x, c.y, c.text, c.centre);

    const uint8_t box = Attr(15, 1);
    expected.Box(c.box_x, c.box_y, c.box_width, c.box_height, box);
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      expected.Text(c.box_x + 2, c.box_y + 1 + static_cast<int>(k), c.lines[k], box);
    }
    expected.Shadow(c.box_x, c.box_y, c.box_width, c.box_height, Attr(7, 0));
    EXPECT_SCREEN(expected);
  }
}

// A single-line frame at (10, 5), 12 wide and 6 high, not cleared.
Screen ExpectedSingleFrame(Screen screen, uint8_t attribute) {
  screen.Put(10, 5, 218, attribute);
  screen.Run(11, 5, 196, 10, attribute);
  screen.Put(21, 5, 191, attribute);
  for (int row = 6; row <= 9; ++row) {
    screen.Put(10, row, 179, attribute);
    screen.Put(21, row, 179, attribute);
  }
  screen.Put(10, 10, 192, attribute);
  screen.Run(11, 10, 196, 10, attribute);
  screen.Put(21, 10, 217, attribute);
  return screen;
}

TEST_F(MessageBoxTest, ShadowFollowsShadowColor) {
  struct Case {
    int16_t shadow;
    bool blanks;
    uint8_t attribute;
  };
  // The shadow value counts in its full 16 bits: -1 shares its low byte with 255 but still draws a
  // shadow.
  const Case cases[] = {
      {255, false, 0},                                    // none
      {0, false, Attr(7, 0)},                             // characters kept, light grey on black
      {8, false, Attr(7, 0)},                             // background 8 shows as black
      {4, false, Attr(7, 4)},  {200, true, Attr(14, 0)},  // black blanks, in the box's text colour
      {-1, true, Attr(14, 0)},                            // 65535 as unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadow);
    PaintScreen();
    const Screen painted = Screen::Now();
    textui::SetBoxColors(14, 2, c.shadow);
    textui::DrawFrame(10, 5, 12, 6, 1, false);

    // Not cleared: the interior still shows what stood there.
    Screen expected = ExpectedSingleFrame(painted, Attr(14, 2));
    // The frame covers columns 10 to 21 and rows 5 to 10. Its shadow is shifted two columns right
    // and one row down, so the side strip starts at row 6 and the bottom strip at column 12.
    if (c.shadow != 255) {
      for (int row = 6; row <= 10; ++row) {
        for (const int column : {22, 23}) {
          if (c.blanks) expected.Put(column, row, ' ', c.attribute);
          else expected.Recolor(column, row, c.attribute);
        }
      }
      for (int column = 12; column <= 23; ++column) {
        if (c.blanks) expected.Put(column, 11, ' ', c.attribute);
        else expected.Recolor(column, 11, c.attribute);
      }
    }
    EXPECT_SCREEN(expected);
    EXPECT_EQ(platform::TextAttribute(), Attr(14, 2));
  }
}

TEST_F(MessageBoxTest, ClearBlanksTheInteriorAndKeepsTheWholeScreenWindow) {
  PaintScreen();
  Screen expected = Screen::Now();
  textui::SetBoxColors(15, 1, 255);
  textui::DrawFrame(10, 5, 12, 6, 2, true);
  expected.Box(10, 5, 12, 6, Attr(15, 1));
  EXPECT_SCREEN(expected);
  const platform::ConsoleWindow window = platform::CurrentWindow();
  EXPECT_EQ(window.x1, 1);
  EXPECT_EQ(window.y1, 1);
  EXPECT_EQ(window.x2, 80);
  EXPECT_EQ(window.y2, 25);
}

TEST_F(MessageBoxTest, BlankStyleAndStylesPastTheLast) {
  PaintScreen();
  Screen expected = Screen::Now();
  textui::SetBoxColors(15, 1, 255);
  textui::DrawFrame(3, 3, 4, 3, 0, false);
  // These are the ten border cells of a 4 by 3 frame. The two interior cells, (4, 4) and (5, 4),
  // must keep what was painted because clearing is off.
  for (const auto& [column, row] :
       {std::pair{3, 3}, {4, 3}, {5, 3}, {6, 3}, {3, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}) {
    expected.Put(column, row, ' ', Attr(15, 1));
  }
  EXPECT_SCREEN(expected);

  textui::DrawFrame(40, 3, 5, 4, 9, true);  // past the three styles: the double line
  expected.Box(40, 3, 5, 4, Attr(15, 1));
  EXPECT_SCREEN(expected);
}

TEST_F(MessageBoxTest, ShadowInTheBottomRowNeverScrollsTheScreen) {
  PaintScreen();
  Screen expected = Screen::Now();
  textui::SetBoxColors(15, 1, 0);
  textui::DrawFrame(70, 20, 9, 5, 2, true);  // the bottom shadow runs to (80, 25)
  expected.Box(70, 20, 9, 5, Attr(15, 1));
  expected.Shadow(70, 20, 9, 5, Attr(7, 0));
  // Has to follow Shadow, which recolours this cell along with the rest of row 25.
  expected.Recolor(80, 25, textui_test::TextUiTest::PaintAttr);  // the one cell it may not write
  EXPECT_SCREEN(expected);
}

}  // namespace
