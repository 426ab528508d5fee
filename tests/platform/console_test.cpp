/*
 * Checks the text console, the keyboard buffer and the speaker tone on an emulated PC that the
 * fixture powers on before each test. The screen tests drive the platform calls, then read
 * character and attribute bytes straight from text memory, so they judge the screen itself as well
 * as what the console reports. Window, colours and cursor persist from one call to the next, so
 * the order of calls within a test matters.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"

namespace {

class ConsoleTest : public testing_support::MachineTest {
 protected:
  static uint8_t Char(int column, int row) { return platform::TextMemory()[Offset(column, row)]; }
  static uint8_t Attr(int column, int row) {
    return platform::TextMemory()[static_cast<uint16_t>(Offset(column, row) + 1)];
  }
  // Columns and rows count from 1, and a cell takes two bytes, character first: (11, 6) gives (5 *
  // 80 + 10) * 2 = 820, with its attribute at 821.
  static uint16_t Offset(int column, int row) {
    return static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2);
  }
};

// The progress display of the Generate command: 836 shades into a 57 x 12
// window fill it, scroll it three times, and leave 665 shaded cells.
TEST_F(ConsoleTest, ProgressTrackFillsWithTheWrapAndScrollRule) {
  platform::SetWindow(11, 6, 67, 17);
  platform::SetTextColor(15);
  platform::SetBackColor(1);
  platform::ClearWindow();
  // The window's 684 cells are full after write 684 and each further 57 writes fill the bottom row
  // again, so the scrolls come at writes 684, 741 and 798. The last 38 stay in row 17: 11 * 57 +
  // 38 = 665.
  for (int i = 0; i < 836; ++i) platform::WriteChar(177);

  int shaded = 0;
  for (int row = 6; row <= 17; ++row) {
    for (int column = 11; column <= 67; ++column) {
      const bool in_track = row < 17 || column < 11 + 38;
      EXPECT_EQ(Char(column, row), in_track ? 177 : ' ') << column << "," << row;
      EXPECT_EQ(Attr(column, row), 0x1F);
      shaded += Char(column, row) == 177 ? 1 : 0;
    }
  }
  EXPECT_EQ(shaded, 665);
  EXPECT_EQ(platform::CursorColumn(), 39);
  EXPECT_EQ(platform::CursorRow(), 12);
  // Nothing outside the window was touched.
  EXPECT_EQ(Char(10, 6), ' ');
  EXPECT_EQ(Attr(10, 6), 0x07);
  EXPECT_EQ(Char(68, 17), ' ');
  EXPECT_EQ(Attr(11, 18), 0x07);
}

TEST_F(ConsoleTest, ScrollsAsSoonAsTheBottomRightCellIsWritten) {
  platform::SetWindow(1, 1, 3, 2);
  platform::WriteText("abcde");
  EXPECT_EQ(Char(1, 1), 'a');
  platform::SetBackColor(4);
  platform::WriteChar('f');  // lands in the bottom-right cell: the window moves up at once
  EXPECT_EQ(Char(1, 1), 'd');
  EXPECT_EQ(Char(3, 1), 'f');
  EXPECT_EQ(Char(1, 2), ' ');
  EXPECT_EQ(Attr(1, 2), 0x47);  // the new row is blank in the current background
  EXPECT_EQ(platform::CursorColumn(), 1);
  EXPECT_EQ(platform::CursorRow(), 2);
  EXPECT_EQ(Char(4, 1), ' ');  // beside the window nothing moved
}

TEST_F(ConsoleTest, ColoursKeepBackgroundModulo8AndBlinkFrom16) {
  struct Case {
    uint8_t text, back, attribute;
  };
  // The low four bits hold the text colour modulo 16, and text from 16 up sets the top bit: 20 on
  // 0 gives 4 + 0x80 = 0x84. Background 11 becomes 3, so 1 on 11 gives 0x31.
  const Case cases[] = {{1, 11, 0x31},     {1, 15, 0x71}, {15, 1, 0x1F}, {14, 4, 0x4E},
                        {16 + 4, 0, 0x84}, {31, 7, 0xFF}, {8, 8, 0x08}};
  for (const Case& c : cases) {
    platform::SetTextColor(c.text);
    platform::SetBackColor(c.back);
    EXPECT_EQ(platform::TextAttribute(), c.attribute) << int{c.text} << " on " << int{c.back};
  }
}

TEST_F(ConsoleTest, CursorMovesWithinTheWindowOnly) {
  platform::SetWindow(11, 6, 67, 17);
  // Cursor() counts from 0 on the whole screen, the other two from 1 within the window: window
  // column 3 is screen column 13 counted from 1, hence the 12 below.
  EXPECT_EQ(platform::Cursor().column, 10);
  EXPECT_EQ(platform::Cursor().row, 5);
  platform::MoveCursor(3, 2);
  EXPECT_EQ(platform::CursorColumn(), 3);
  EXPECT_EQ(platform::CursorRow(), 2);
  EXPECT_EQ(platform::Cursor().column, 12);
  platform::MoveCursor(58, 1);  // past the window's right edge: ignored
  EXPECT_EQ(platform::CursorColumn(), 3);
  platform::SetWindow(50, 1, 40, 25);  // impossible: ignored
  EXPECT_EQ(platform::CurrentWindow().x1, 11);
}

TEST_F(ConsoleTest, WriteLineEndsTheLine) {
  platform::ClearWindow();
  platform::WriteLine();
  platform::WriteLine("Not enough memory for OMBRITH.");
  EXPECT_EQ(Char(1, 1), ' ');
  EXPECT_EQ(Char(1, 2), 'N');
  EXPECT_EQ(platform::CursorRow(), 3);
  EXPECT_EQ(platform::CursorColumn(), 1);
}

TEST_F(ConsoleTest, ExtendedKeysReadAsZeroThenTheirScanCode) {
  platform::PushKey({'a', 0x1E});
  platform::PushKey({0, 59});
  platform::PushKey({13, 0x1C});
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_TRUE(platform::KeyPressed());  // the scan code waits, though the buffer holds only Enter
  EXPECT_EQ(platform::ReadKey(), 59);
  EXPECT_EQ(platform::ReadKey(), 13);
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(ConsoleTest, ReadKeyWaitsForTheHost) {
  host.Type("x");
  EXPECT_EQ(platform::ReadKey(), 'x');
}

TEST_F(ConsoleTest, KeyBufferHoldsFifteenKeys) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(platform::PushKey({static_cast<uint8_t>('a' + i), 0}));
  EXPECT_FALSE(platform::PushKey({'z', 0}));
  // The refused sixteenth key displaced nothing: the first fifteen come out in order.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(platform::ReadKey(), 'a' + i);
  EXPECT_FALSE(platform::KeyBuffered());
}

TEST_F(ConsoleTest, ToneAndDelayReachTheHostInEmulatedTime) {
  platform::ToneOn(440);
  platform::Delay(40);
  platform::ToneOff();
  // ToneOff is logged as a tone of 0 hertz, and the log's times are in microseconds, so 40 ms
  // shows as 40,000.
  ASSERT_EQ(host.Tones().size(), 2u);
  EXPECT_EQ(host.Tones()[0].hertz, 440);
  EXPECT_EQ(host.Tones()[1].hertz, 0);
  EXPECT_EQ(host.Tones()[1].at - host.Tones()[0].at, 40'000u);
}

}  // namespace
