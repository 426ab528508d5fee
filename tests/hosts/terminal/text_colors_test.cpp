/*
 * Pins down how a PC text attribute byte turns into terminal colours, using plain function calls
 * and no terminal. The number of colours picks a depth, and the depth decides whether a colour
 * comes out as a palette index, a 24-bit RGB value or just bold and reverse. The expected values
 * are literal tables, so a change in the mapping shows up as a mismatch against numbers written
 * out by hand.
 */
#include "hosts/terminal/text_colors.h"

#include <gtest/gtest.h>

namespace {

using hosts::CellColors;
using hosts::ColorDepth;
using hosts::ColorsForAttribute;

TEST(TextColors, ThePcsColourNumbersAreMirroredIntoTheTerminals) {
  // PC: 1 blue, 2 green, 4 red; ANSI: 1 red, 2 green, 4 blue.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // Bits 0 and 2 trade places while bits 1 and 3 stay: 6 (0110) becomes 3 (0011), and 14 (1110)
  // becomes 11 (1011).
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(hosts::TerminalColorIndex(pc), expected[pc]) << pc;
}

TEST(TextColors, TheDepthFollowsTheNumberOfColours) {
  EXPECT_EQ(hosts::DepthForColors(0), ColorDepth::Mono);
  EXPECT_EQ(hosts::DepthForColors(2), ColorDepth::Mono);
  EXPECT_EQ(hosts::DepthForColors(8), ColorDepth::Eight);
  EXPECT_EQ(hosts::DepthForColors(16), ColorDepth::Sixteen);
  // Palettes of 88 and 256 colours still count as Sixteen, so the extra entries go unused.
  EXPECT_EQ(hosts::DepthForColors(88), ColorDepth::Sixteen);
  EXPECT_EQ(hosts::DepthForColors(256), ColorDepth::Sixteen);
  EXPECT_EQ(hosts::DepthForColors(0x1000000), ColorDepth::Direct);
}

// Foreground and background are palette indexes at Eight and Sixteen but 0xRRGGBB at Direct, so
// the same field is read by depth.
struct Case {
  uint8_t attribute;
  ColorDepth depth;
  int foreground, background;
  bool bold, blink;
};

TEST(TextColors, AttributesOnEachKindOfTerminal) {
  const Case cases[] = {
      // The menu background: blue on cyan.
      {0x31, ColorDepth::Eight, 4, 6, false, false},
      {0x31, ColorDepth::Sixteen, 4, 6, false, false},
      {0x31, ColorDepth::Direct, 0x0000AA, 0x00AAAA, false, false},
      // A box: white on green; with 8 colours white is bold light grey.
      {0x2F, ColorDepth::Eight, 7, 2, true, false},
      {0x2F, ColorDepth::Sixteen, 15, 2, false, false},
      {0x2F, ColorDepth::Direct, 0xFFFFFF, 0x00AA00, false, false},
      // Yellow on magenta, the highlight of the menu bar.
      {0x5E, ColorDepth::Eight, 3, 5, true, false},
      {0x5E, ColorDepth::Sixteen, 11, 5, false, false},
      {0x5E, ColorDepth::Direct, 0xFFFF55, 0xAA00AA, false, false},
      // Brown is the VGA's, not dark yellow; dark grey is bright black.
      {0x06, ColorDepth::Direct, 0xAA5500, 0x000000, false, false},
      {0x08, ColorDepth::Eight, 0, 0, true, false},
      {0x08, ColorDepth::Sixteen, 8, 0, false, false},
      {0x08, ColorDepth::Direct, 0x555555, 0x000000, false, false},
      // Bit 7 blinks and is no part of the background.
      {0x9C, ColorDepth::Eight, 1, 4, true, true},
      {0x9C, ColorDepth::Sixteen, 9, 4, false, true},
      {0xF0, ColorDepth::Direct, 0x000000, 0xAAAAAA, false, true},
      {0x4C, ColorDepth::Direct, 0xFF5555, 0xAA0000, false, false},
  };
  for (const Case& c : cases) {
    const CellColors got = ColorsForAttribute(c.attribute, c.depth);
    // The cast to int matters: a uint8_t would be streamed as a character, not as a number.
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int{c.attribute} << " depth "
                                    << static_cast<int>(c.depth));
    EXPECT_EQ(got.foreground, c.foreground);
    EXPECT_EQ(got.background, c.background);
    EXPECT_EQ(got.bold, c.bold);
    EXPECT_EQ(got.blink, c.blink);
    EXPECT_FALSE(got.reverse);
  }
}

// With no colours to show, a background other than black turns into reverse: 0x1F has blue behind
// it and is reversed, 0x07 has black and is not.
TEST(TextColors, WithoutColoursBrightTextIsBoldAndBackgroundsReversed) {
  EXPECT_FALSE(ColorsForAttribute(0x07, ColorDepth::Mono).reverse);
  EXPECT_FALSE(ColorsForAttribute(0x07, ColorDepth::Mono).bold);
  EXPECT_TRUE(ColorsForAttribute(0x0F, ColorDepth::Mono).bold);
  EXPECT_TRUE(ColorsForAttribute(0x70, ColorDepth::Mono).reverse);
  EXPECT_TRUE(ColorsForAttribute(0x1F, ColorDepth::Mono).reverse);
  EXPECT_TRUE(ColorsForAttribute(0x87, ColorDepth::Mono).blink);
}

// Bits 2, 1 and 0 add 0xAA to red, green and blue, and bit 3 adds 0x55 to all three. Colour 6 is
// the exception: the rule gives 0xAAAA00, but its green is halved to 0x55.
TEST(TextColors, TheSixteenVgaTextColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(hosts::VgaTextRgb(c), expected[c]) << c;
}

}  // namespace
