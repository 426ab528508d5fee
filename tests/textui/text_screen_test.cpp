/*
 * Checks the direct screen routines, the one-level screen stack, the cursor switch and the beep.
 * Cells live in display memory as a character byte followed by a colour byte, row after row, and
 * several tests read that memory to confirm that a routine changed one byte and not the other. The
 * tests also set the console's cursor and colours beforehand and read them afterwards, since these
 * routines bypass the console and must leave its state alone. PushScreen and PopScreen share one
 * saved screen, guarded by ScreenStackDepth.
 */
#include "textui/text_screen.h"

#include <gtest/gtest.h>

#include "devices/vga.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "textui/state.h"
#include "textui_fixture.h"

namespace {

using textui_test::Attr;
using textui_test::Screen;

class TextScreenTest : public textui_test::TextUiTest {};

TEST_F(TextScreenTest, StartsWithTheBuiltInColoursAndAnEmptyStack) {
  EXPECT_EQ(textui::TextUi.BoxTextColor, 0);
  EXPECT_EQ(textui::TextUi.BoxBackColor, 15);
  EXPECT_EQ(textui::TextUi.ShadowColor, 8);
  EXPECT_EQ(textui::TextUi.HighlightTextColor, 15);
  EXPECT_EQ(textui::TextUi.HighlightBackColor, 0);
  // 80 columns by 25 rows at two bytes a cell.
  EXPECT_EQ(textui::TextUi.ScreenBytes, 4000);
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
}

TEST_F(TextScreenTest, ColourSettingsAreStoredWithoutTouchingTheConsole) {
  platform::SetTextColor(3);
  platform::SetBackColor(4);
  textui::SetBoxColors(15, 1, 0);
  textui::SetHighlightColors(14, 5);
  EXPECT_EQ(textui::TextUi.BoxTextColor, 15);
  EXPECT_EQ(textui::TextUi.BoxBackColor, 1);
  EXPECT_EQ(textui::TextUi.ShadowColor, 0);
  EXPECT_EQ(textui::TextUi.HighlightTextColor, 14);
  EXPECT_EQ(textui::TextUi.HighlightBackColor, 5);
  EXPECT_EQ(platform::TextAttribute(), Attr(3, 4));
}

TEST_F(TextScreenTest, CellAccessReadsAndWritesDisplayMemoryDirectly) {
  platform::TextMemory()[0] = 'F';
  // Cell (80, 25) starts at (24 * 80 + 79) * 2 = 3998.
  platform::TextMemory()[3998] = 'L';
  EXPECT_EQ(textui::GetScreenChar(1, 1), 'F');
  EXPECT_EQ(textui::GetScreenChar(80, 25), 'L');

  platform::SetTextColor(2);
  platform::MoveCursor(5, 5);
  // Column 41 of row 10 has the character at (9 * 80 + 40) * 2 = 1520 and its colours at 1521. The
  // colour byte is noted first because PutScreenChar must not apply the text colour set above.
  const uint8_t attribute_before =
      platform::TextMemory()[static_cast<uint16_t>((9 * 80 + 40) * 2 + 1)];
  textui::PutScreenChar(41, 10, 176);
  EXPECT_EQ(platform::TextMemory()[static_cast<uint16_t>((9 * 80 + 40) * 2)], 176);
  EXPECT_EQ(platform::TextMemory()[static_cast<uint16_t>((9 * 80 + 40) * 2 + 1)], attribute_before);
  EXPECT_EQ(platform::CursorColumn(), 5);
  EXPECT_EQ(platform::CursorRow(), 5);
  EXPECT_EQ(platform::TextAttribute(), Attr(2, 0));
}

TEST_F(TextScreenTest, SecondPushIsIgnoredAndSecondPopDoesNothing) {
  PaintScreen();
  const Screen first = Screen::Now();
  textui::PushScreen();
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 1);
  textui::FillScreen('x');
  textui::PushScreen();  // the stack is full: this screen is not kept
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 1);
  textui::FillScreen('y');

  textui::PopScreen();
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
  // The first screen comes back, not the one filled with x, which shows that the refused push did
  // not overwrite the saved copy.
  EXPECT_SCREEN(first);

  textui::FillScreen('z');
  Screen after = Screen::Now();
  textui::PopScreen();
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
  EXPECT_SCREEN(after);
}

TEST_F(TextScreenTest, PopRightAfterStartUpChangesNothing) {
  PaintScreen();
  const Screen before = Screen::Now();
  textui::PopScreen();
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
  EXPECT_SCREEN(before);
}

TEST_F(TextScreenTest, StackKeepsNeitherCursorNorColours) {
  platform::MoveCursor(10, 4);
  platform::SetTextColor(4);
  textui::PushScreen();
  // Moving the cursor and changing the colour between push and pop makes a restored value visible:
  // 10, 4 and colour 4 would return if the stack kept them.
  platform::MoveCursor(70, 20);
  platform::SetTextColor(6);
  textui::PopScreen();
  EXPECT_EQ(platform::CursorColumn(), 70);
  EXPECT_EQ(platform::CursorRow(), 20);
  EXPECT_EQ(platform::TextAttribute(), Attr(6, 0));
}

TEST_F(TextScreenTest, FillScreenWritesCharactersAndKeepsColours) {
  platform::SetTextColor(14);
  platform::SetBackColor(4);
  // Clearing gives all the cells the colours 14 on 4, so the loop below can tell whether
  // FillScreen disturbed a colour byte.
  platform::ClearWindow();
  platform::MoveCursor(7, 3);
  textui::FillScreen(176);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(hosts::TakeSnapshot().Char(column, row), 176) << column << "," << row;
      ASSERT_EQ(hosts::TakeSnapshot().Attr(column, row), Attr(14, 4)) << column << "," << row;
    }
  }
  EXPECT_EQ(platform::CursorColumn(), 7);
  EXPECT_EQ(platform::CursorRow(), 3);
  EXPECT_EQ(platform::TextAttribute(), Attr(14, 4));
}

TEST_F(TextScreenTest, CursorControlHidesUntilTheNextModeSet) {
  ASSERT_TRUE(platform::CursorVisible());
  textui::CursorControl(0);
  EXPECT_FALSE(platform::CursorVisible());
  // Hiding sets one bit and keeps the rest of the shape; the mode set below brings back the normal
  // shape without that bit.
  EXPECT_EQ(platform::Cursor().shape, platform::NormalCursorShape | platform::CursorHiddenBit);
  devices::SetVideoMode(platform::TextMode);
  EXPECT_TRUE(platform::CursorVisible());
  textui::CursorControl(0);
  EXPECT_FALSE(platform::CursorVisible());
}

TEST_F(TextScreenTest, BeepIsAFortyMillisecondTone) {
  textui::Beep(440);
  // A beep is two events, the start of the tone and a change to 0 hertz that silences it. Times
  // are in microseconds, so 40'000 is 40 milliseconds.
  ASSERT_EQ(host.Tones().size(), 2u);
  EXPECT_EQ(host.Tones()[0].hertz, 440);
  EXPECT_EQ(host.Tones()[1].hertz, 0);
  EXPECT_EQ(host.Tones()[1].at - host.Tones()[0].at, 40'000u);
}

TEST_F(TextScreenTest, BoxCharactersNeverLandInTheBottomRightCell) {
  PaintScreen();
  Screen expected = Screen::Now();
  platform::MoveCursor(79, 25);
  textui::WriteBoxChar('a');
  textui::WriteBoxChar('b');  // would scroll the screen
  // The first character moves the cursor to column 80, where b is dropped. This one checks that
  // the cursor stays there and does not go on to a cell that may be written.
  textui::WriteBoxChar('c');
  expected.Put(79, 25, 'a', platform::TextAttribute());
  EXPECT_SCREEN(expected);
}

}  // namespace
