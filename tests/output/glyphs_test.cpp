#include "output/private/glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "output/cp437.h"
#include "support/run_binary.h"

namespace {

using output::CellRow;

// A cell's sixteen lines as text, nine dots a line: '#' set, '.' clear.
std::vector<std::string> Cell(uint8_t code) {
  std::vector<std::string> lines;
  for (int line = 0; line < output::GlyphHeight; ++line) {
    std::string s;
    const uint16_t dots = CellRow(code, line);
    for (int dot = output::CellWidth - 1; dot >= 0; --dot) s += (dots >> dot & 1) != 0 ? '#' : '.';
    lines.push_back(s);
  }
  return lines;
}

std::vector<std::string> Repeat(const std::string& line) {
  return std::vector<std::string>(16, line);
}

struct GlyphCase {
  const char* name;
  uint8_t code;
  std::vector<std::string> cell;
};

// gtest names a failing case by this, not by its bytes.
void PrintTo(const GlyphCase& c, std::ostream* out) { *out << c.name; }

class GlyphTable : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTable, ShowsTheCodePage437GlyphInANineDotCell) {
  EXPECT_EQ(Cell(GetParam().code), GetParam().cell);
}

const std::string Blank = ".........";

const GlyphCase GlyphCases[] = {
    // The medium shade: every other dot, shifted from line to line; the
    // ninth column stays blank, so a shaded area shows thin gaps as on a VGA.
    {"MediumShade177",
     177,
     {".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.",
      "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..",
      ".#.#.#.#.", "#.#.#.#.."}},
    // A line-drawing code: its line runs on through the ninth column.
    {"HorizontalLine196",
     196,
     {Blank, Blank, Blank, Blank, Blank, Blank, Blank, "#########", Blank, Blank, Blank, Blank,
      Blank, Blank, Blank, Blank}},
    {"DoubleLine205",
     205,
     {Blank, Blank, Blank, Blank, Blank, "#########", Blank, "#########", Blank, Blank, Blank,
      Blank, Blank, Blank, Blank, Blank}},
    {"CornerBottomLeft192",
     192,
     {"...##....", "...##....", "...##....", "...##....", "...##....", "...##....", "...##....",
      "...######", Blank, Blank, Blank, Blank, Blank, Blank, Blank, Blank}},
    {"FullBlock219", 219, Repeat("#########")},
    // Outside 192..223 the ninth column is blank, whatever the eighth holds.
    {"LetterA65",
     65,
     {Blank, Blank, "...#.....", "..###....", ".##.##...", "##...##..", "##...##..", "#######..",
      "##...##..", "##...##..", "##...##..", "##...##..", Blank, Blank, Blank, Blank}},
    {"VerticalLine179", 179, Repeat("...##....")},
    {"CornerTopRight191",
     191,
     {Blank, Blank, Blank, Blank, Blank, Blank, Blank, "#####....", "...##....", "...##....",
      "...##....", "...##....", "...##....", "...##....", "...##....", "...##...."}},
    {"Null0", 0, Repeat(Blank)},
    {"Space32", 32, Repeat(Blank)},
};

INSTANTIATE_TEST_SUITE_P(Codes, GlyphTable, ::testing::ValuesIn(GlyphCases),
                         [](const ::testing::TestParamInfo<GlyphCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(GlyphTable, TheLineDrawingRangeIsExactly192To223) {
  // The codes just outside the range have dots in their eighth column but
  // none in their ninth; the ends of the range have both.
  for (const uint8_t code : {uint8_t{191}, uint8_t{224}}) {
    bool eighth = false, ninth = false;
    for (int line = 0; line < output::GlyphHeight; ++line) {
      eighth = eighth || (CellRow(code, line) & 0x02) != 0;
      ninth = ninth || (CellRow(code, line) & 0x01) != 0;
    }
    EXPECT_FALSE(ninth) << int(code);
    if (code == 191) {
      EXPECT_FALSE(eighth);  // ┐ ends before the eighth column
    }
  }
  for (const uint8_t code : {uint8_t{192}, uint8_t{223}}) {
    for (int line = 0; line < output::GlyphHeight; ++line) {
      EXPECT_EQ((CellRow(code, line) & 0x01) != 0, (CellRow(code, line) & 0x02) != 0)
          << int(code) << " " << line;
    }
  }
}

// The build's tool that makes the table, run on fonts of our own making.
class GlyphTool : public ::testing::Test {
 protected:
  static std::string Tool() {
    return (std::filesystem::path(testing_support::OmbrithBinary()).parent_path() / "tools" /
            "ombrith_make_glyph_table")
        .string();
  }

  // Runs the tool on the font bytes; returns its exit status and the glyph
  // rows it wrote, one string of 16 bytes for each code.
  int Run(const std::string& font, std::vector<std::string>& glyphs, std::string& err) {
    const std::string in = dir.File("font.psf"), out = dir.File("table.cpp"), log = dir.File("err");
    std::ofstream(in, std::ios::binary) << font;
    const std::string command = "'" + Tool() + "' '" + in + "' '" + out + "' 2>'" + log + "'";
    const int status = std::system(command.c_str());
    err = testing_support::ReadFile(log);
    glyphs.clear();
    const std::string table = testing_support::ReadFile(out);
    for (std::size_t at = table.find("{{0x"); at != std::string::npos;
         at = table.find("{{0x", at + 1)) {
      std::string rows;
      for (int i = 0; i < 16; ++i)
        rows += static_cast<char>(std::stoi(table.substr(at + 2 + i * 6, 4), nullptr, 16));
      glyphs.push_back(rows);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A glyph whose every row is the byte b, so each glyph can be told apart.
  static std::string Glyph(int b) { return std::string(16, static_cast<char>(b)); }

  testing_support::TempDir dir;
};

std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) {
  return Le16(static_cast<uint16_t>(v)) + Le16(static_cast<uint16_t>(v >> 16));
}

TEST_F(GlyphTool, APsf1FontWithoutATableIsTakenInCodePageOrder) {
  std::string font = std::string("\x36\x04\x00\x10", 4);
  for (int g = 0; g < 256; ++g) font += Glyph(g);
  std::vector<std::string> glyphs;
  std::string err;
  ASSERT_EQ(Run(font, glyphs, err), 0) << err;
  ASSERT_EQ(glyphs.size(), 256u);
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(glyphs[static_cast<std::size_t>(code)], Glyph(code)) << code;
}

TEST_F(GlyphTool, APsf2FontInAnotherOrderIsMappedThroughItsUnicodeTable) {
  // 256 glyphs in reverse order: glyph g shows the character of code 255 - g.
  // Glyph 0 (for code 255) also names a combining sequence, which is no
  // character of its own and must not be taken for one.
  std::string font = std::string("\x72\xB5\x4A\x86", 4) + Le32(0) + Le32(32) + Le32(1) + Le32(256) +
                     Le32(16) + Le32(16) + Le32(8);
  for (int g = 0; g < 256; ++g) font += Glyph(255 - g);
  for (int g = 0; g < 256; ++g) {
    std::string utf8;
    output::AppendUtf8(utf8, output::Cp437ToUnicode(static_cast<uint8_t>(255 - g)));
    font += utf8;
    if (g == 0)
      font +=
          "\xFE"
          "A\xCC\x81";  // A with a combining acute
    font += "\xFF";
  }
  std::vector<std::string> glyphs;
  std::string err;
  ASSERT_EQ(Run(font, glyphs, err), 0) << err;
  ASSERT_EQ(glyphs.size(), 256u);
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(glyphs[static_cast<std::size_t>(code)], Glyph(code)) << code;
  EXPECT_EQ(err, "");
}

TEST_F(GlyphTool, RefusesFontsItCannotUse) {
  std::vector<std::string> glyphs;
  std::string err;
  EXPECT_EQ(Run("not a font at all", glyphs, err), 1);
  EXPECT_NE(err.find("not a PSF1 or PSF2 font"), std::string::npos) << err;
  EXPECT_EQ(Run(std::string("\x36\x04\x00\x08", 4) + std::string(2048, '\0'), glyphs, err),
            1);  // 8 x 8
  EXPECT_NE(err.find("not 16"), std::string::npos) << err;
  EXPECT_EQ(Run(std::string("\x36\x04\x00\x10", 4) + Glyph(1), glyphs, err), 1);  // cut short
  EXPECT_NE(err.find("too short"), std::string::npos) << err;
}

}  // namespace
