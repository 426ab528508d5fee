/*
 * Checks the table that BuildPalette writes into the shared Display.Palette, three bytes to an
 * entry: red, green, blue. The fixture rebuilds it before each test, and Entry gathers one entry
 * into an Rgb that gtest can compare and print.
 */
#include "display/palette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "display/state.h"
#include "driver/startup.h"

namespace {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb Entry(int n) {
  const auto i = static_cast<std::size_t>(n) * 3;
  return {display::Display.Palette[i], display::Display.Palette[i + 1],
          display::Display.Palette[i + 2]};
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgb.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

class PaletteTest : public ::testing::Test {
 protected:
  // Whatever the table held before, every entry is written.
  void SetUp() override {
    // 0xFF lies above the six-bit range, so a byte left unwritten shows up.
    display::Display.Palette.fill(0xFF);
    display::BuildPalette();
  }
};

TEST_F(PaletteTest, BandEndsAndBoundaries) {
  struct Case {
    int n;
    Rgb colour;
  };
  // Blue falls by one an entry from 33 to 63, as 94 - n: entry 48 has 46.
  const Case cases[] = {
      {0, {0, 0, 0}},
      {1, {19, 48, 48}},
      {31, {49, 18, 48}},
      {32, {14, 14, 62}},
      {33, {0, 0, 61}},
      {63, {0, 0, 31}},
      {64, {63, 63, 63}},
      {79, {48, 48, 48}},
      {80, {54, 48, 47}},
      {95, {54, 48, 32}},
      {96, {55, 48, 31}},
      {127, {24, 48, 0}},
      {128, {0, 0, 0}},
      {190, {0, 0, 0}},
      {255, {0, 0, 0}},
      // One inside each band.
      {16, {34, 33, 48}},
      {48, {0, 0, 46}},
      {72, {55, 55, 55}},
      {88, {54, 48, 39}},
      {112, {39, 48, 15}},
      {200, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Entry(c.n), c.colour) << "entry " << c.n;
}

TEST_F(PaletteTest, EverythingAboveTheLandBandIsBlack) {
  for (int n = 128; n < 256; ++n) ASSERT_EQ(Entry(n), (Rgb{0, 0, 0})) << "entry " << n;
}

TEST_F(PaletteTest, NoIntensityExceedsSixBits) {
  EXPECT_EQ(*std::max_element(display::Display.Palette.begin(), display::Display.Palette.end()),
            63);
}

TEST_F(PaletteTest, PowerOnLeavesTheTableAsTheProgramFindsItAtLoad) {
  // SetUp has just filled the table with colours, so a maximum of 0 shows that PowerOn clears it.
  driver::PowerOn();
  EXPECT_EQ(*std::max_element(display::Display.Palette.begin(), display::Display.Palette.end()), 0);
}

}  // namespace
