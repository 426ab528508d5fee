/*
 * Checks how a screen's state becomes a picture of 0xRRGGBB pixels, and when blinking makes that
 * picture change. The text tests start from a state with a hidden cursor, write cells and a cursor
 * into it, and draw it with the blink phase passed as a flag, so that no clock is involved. Single
 * pixels or whole cells of the result are then compared with expected colours. The graphics test
 * fills frame and DAC directly. The last tests cover the timing of the phases and the question
 * whether a state blinks at all.
 */
#include "output/vga_screen.h"

#include <gtest/gtest.h>

#include <chrono>

#include "output/vga_colours.h"
#include "platform/bios.h"

namespace {

using namespace std::chrono_literals;
using output::Picture;
using output::ScreenState;

TEST(TextColors, AreTheVgaDefaultsExpandedFromSixBits) {
  // 00h, 15h, 2Ah and 3Fh become 0, 85, 170 and 255; brown has half green.
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(output::TextColor(i), expected[i]) << i;
}

// The cursor starts hidden so that it neither draws over a cell nor makes the state blink; tests
// that need one set the shape themselves.
ScreenState Text() {
  ScreenState s;
  s.mode = platform::TextMode;
  s.cursor = {0, 0, static_cast<uint16_t>(platform::NormalCursorShape | platform::CursorHiddenBit)};
  return s;
}

// Column and row count from 1, and a cell is two bytes, code then attribute. Column 5, row 3 is (2
// x 80 + 4) x 2 = 328 for the code and 329 for the attribute; the last cell, 80 and 25, begins at
// 3998. Nothing checks the range.
void Put(ScreenState& s, int column, int row, uint8_t code, uint8_t attr) {
  s.text[static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2)] = code;
  s.text[static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2 + 1)] = attr;
}

uint32_t At(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y * p.width + x)];
}

// The cell at column, row (1-based) as text: F foreground, B background.
std::vector<std::string> CellColors(const Picture& p, int column, int row, uint32_t fore,
                                    uint32_t back) {
  std::vector<std::string> lines;
  for (int line = 0; line < 16; ++line) {
    std::string s;
    for (int dot = 0; dot < 9; ++dot) {
      // Cell 3, 2 begins at x = 18, y = 16.
      const uint32_t c = At(p, (column - 1) * 9 + dot, (row - 1) * 16 + line);
      // Any third colour shows as a question mark, so a brightened or wrong shade cannot pass for
      // either of the two.
      s += c == fore ? 'F' : c == back ? 'B' : '?';
    }
    lines.push_back(s);
  }
  return lines;
}

TEST(TextMode, IsEightyByTwentyFiveCellsOfNineBySixteen) {
  ScreenState s = Text();
  Put(s, 1, 1, 219, 0x1E);    // full block, yellow on blue, top left
  Put(s, 80, 25, 219, 0x4F);  // white on red, bottom right
  const Picture p = output::DrawScreen(s, true);
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 400);
  const uint32_t yellow = 0xFFFF55, white = 0xFFFFFF, black = 0x000000;
  EXPECT_EQ(At(p, 0, 0), yellow);
  EXPECT_EQ(At(p, 8, 15), yellow);  // 219 fills its ninth column too
  EXPECT_EQ(At(p, 9, 0), black);    // the next cell: code 0 on black
  EXPECT_EQ(At(p, 0, 16), black);
  // The last cell begins at x = 79 x 9 = 711 and y = 24 x 16 = 384, so x = 710 below still belongs
  // to its left neighbour.
  EXPECT_EQ(At(p, 711, 384), white);
  EXPECT_EQ(At(p, 719, 399), white);
  EXPECT_EQ(At(p, 710, 399), black);
}

TEST(TextMode, DrawsTheGlyphInForegroundOnBackground) {
  ScreenState s = Text();
  Put(s, 3, 2, 'A', 0x1E);  // yellow on blue
  const Picture p = output::DrawScreen(s, true);
  const std::vector<std::string> expected = {"BBBBBBBBB", "BBBBBBBBB", "BBBFBBBBB", "BBFFFBBBB",
                                             "BFFBFFBBB", "FFBBBFFBB", "FFBBBFFBB", "FFFFFFFBB",
                                             "FFBBBFFBB", "FFBBBFFBB", "FFBBBFFBB", "FFBBBFFBB",
                                             "BBBBBBBBB", "BBBBBBBBB", "BBBBBBBBB", "BBBBBBBBB"};
  EXPECT_EQ(CellColors(p, 3, 2, 0xFFFF55, 0x0000AA), expected);
}

TEST(TextMode, TheBackgroundTakesThreeBitsAndBitSevenBlinks) {
  ScreenState s = Text();
  // 0x9E is blink bit 1, background 1 (blue) and foreground 14 (yellow). Were bit 7 part of the
  // background, it would be colour 9, and the off phase would show question marks instead of B.
  Put(s, 1, 1, 219, 0x9E);  // blinking yellow full block on blue
  Put(s, 2, 1, 219, 0x1E);  // the same, not blinking
  const Picture on = output::DrawScreen(s, true);
  const Picture off = output::DrawScreen(s, false);
  EXPECT_EQ(CellColors(on, 1, 1, 0xFFFF55, 0x0000AA), std::vector<std::string>(16, "FFFFFFFFF"));
  // Off: the character's dots show in the background colour, not brightened.
  EXPECT_EQ(CellColors(off, 1, 1, 0xFFFF55, 0x0000AA), std::vector<std::string>(16, "BBBBBBBBB"));
  EXPECT_EQ(CellColors(off, 2, 1, 0xFFFF55, 0x0000AA), std::vector<std::string>(16, "FFFFFFFFF"));
}

TEST(TextMode, TheCursorIsAnUnderlineThatBlinks) {
  ScreenState s = Text();
  Put(s, 5, 3, 'A', 0x1E);
  // The cursor takes its row first and counts from 0, while Put takes the column first and counts
  // from 1; both name the same cell here.
  s.cursor = {2, 4, platform::NormalCursorShape};  // 0-based: row 3, column 5
  const Picture on = output::DrawScreen(s, true);
  const std::vector<std::string> cell = CellColors(on, 5, 3, 0xFFFF55, 0x0000AA);
  EXPECT_EQ(cell[13], "BBBBBBBBB");
  EXPECT_EQ(cell[14], "FFFFFFFFF");
  EXPECT_EQ(cell[15], "FFFFFFFFF");
  EXPECT_EQ(cell[7], "FFFFFFFBB");  // the glyph above it stays
  // The off phase and a hidden shape show no cursor.
  EXPECT_EQ(CellColors(output::DrawScreen(s, false), 5, 3, 0xFFFF55, 0x0000AA)[14], "BBBBBBBBB");
  // Adding the bit leaves the cursor's lines as they were, so the bit by itself must hide it.
  s.cursor.shape |= platform::CursorHiddenBit;
  EXPECT_EQ(CellColors(output::DrawScreen(s, true), 5, 3, 0xFFFF55, 0x0000AA)[14], "BBBBBBBBB");
}

TEST(TextMode, TheCursorKeepsTheCellsForegroundOnABlinkingCharacter) {
  ScreenState s = Text();
  // A space has no dots, so the foreground found on the last line is the cursor's. 0xCE is blink,
  // background 4 (red) and foreground 14 (yellow).
  Put(s, 1, 1, ' ', 0xCE);  // blinking yellow on red
  s.cursor = {0, 0, platform::NormalCursorShape};
  const Picture on = output::DrawScreen(s, true);
  EXPECT_EQ(CellColors(on, 1, 1, 0xFFFF55, 0xAA0000)[15], "FFFFFFFFF");
}

TEST(GraphicsMode, ShowsTheFrameThroughTheDac) {
  ScreenState s;
  s.mode = platform::GraphicsMode;
  // The four corners of the frame: 319 ends the first row, 199 x 320 = 63680 starts the last one
  // and 63999 ends it.
  s.frame[0] = 1;
  s.frame[319] = 2;
  s.frame[199 * 320] = 3;
  s.frame[63999] = 255;
  const uint8_t dac[][3] = {{0, 0, 0}, {63, 0, 21}, {1, 2, 62}, {42, 42, 42}};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) s.dac[static_cast<std::size_t>(i * 3 + c)] = dac[i][c];
  }
  // The exact value is 129.52, so this entry tells rounding from cutting off, which would give
  // 129.
  s.dac[255 * 3] = 32;  // (32 x 255 + 31) / 63 = 130
  const Picture p = output::DrawScreen(s, true);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(At(p, 0, 0), 0xFF0055u);
  EXPECT_EQ(At(p, 319, 0), 0x0408FBu);
  EXPECT_EQ(At(p, 0, 199), 0xAAAAAAu);
  EXPECT_EQ(At(p, 319, 199), 0x820000u);
  EXPECT_EQ(At(p, 1, 0), 0x000000u);
}

TEST(Blink, SixteenFramesOnThenSixteenOff) {
  // Converted to the steady clock's own ticks, so that the comparisons below are exact.
  const auto phase =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(output::BlinkPhase);
  const double milliseconds = std::chrono::duration<double, std::milli>(phase).count();
  // Sixteen frames at 70 a second last 228.57 ms and a full cycle 457.14 ms, which is why the
  // checks below sit at 228 and 229, then at 457 and 458.
  EXPECT_NEAR(milliseconds, 228.57, 0.01);
  EXPECT_TRUE(output::BlinkOn(0ms));
  EXPECT_TRUE(output::BlinkOn(228ms));
  EXPECT_FALSE(output::BlinkOn(229ms));
  EXPECT_FALSE(output::BlinkOn(457ms));
  EXPECT_TRUE(output::BlinkOn(458ms));
  EXPECT_EQ(output::NextBlinkChange(0ms), phase);
  // At the very moment of a change the answer is the following change, never the moment itself.
  EXPECT_EQ(output::NextBlinkChange(phase), 2 * phase);
  EXPECT_EQ(output::NextBlinkChange(phase - 1ns), phase);
}

TEST(Blink, OnlyABlinkingCellOrAVisibleCursorMakeThePictureChange) {
  ScreenState s = Text();
  Put(s, 1, 1, 'x', 0x1F);
  EXPECT_FALSE(output::Blinks(s));
  // A black space on black looks the same in both phases, yet it counts: the attribute's bit 7
  // decides. Being the last cell, it also shows that the search goes to the end.
  Put(s, 80, 25, ' ', 0x80);
  EXPECT_TRUE(output::Blinks(s));
  s = Text();
  s.cursor.shape = platform::NormalCursorShape;
  EXPECT_TRUE(output::Blinks(s));
  // The cursor is still visible in the state, but graphics mode does not show it.
  s.mode = platform::GraphicsMode;
  EXPECT_FALSE(output::Blinks(s));
}

}  // namespace
