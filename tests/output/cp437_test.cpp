#include "output/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Code page 437 as the PC draws it, sixteen codes a line, 00h to FFh, code 0
// as a blank and FFh the no-break space.
const char* const Chart[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

std::vector<char32_t> ChartCharacters() {
  std::vector<char32_t> all;
  for (const char* line : Chart) {
    const std::string text(line);
    std::size_t i = 0;
    while (i < text.size()) {
      const auto c = output::NextUtf8(text, i);
      EXPECT_TRUE(c.has_value());
      all.push_back(c.value_or(0));
    }
  }
  return all;
}

TEST(Cp437, EveryCodeShowsItsCharacter) {
  const std::vector<char32_t> chart = ChartCharacters();
  ASSERT_EQ(chart.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(static_cast<uint32_t>(output::Cp437ToUnicode(static_cast<uint8_t>(code))),
              static_cast<uint32_t>(chart[static_cast<std::size_t>(code)]))
        << "code " << code;
  }
}

TEST(Cp437, EveryCharacterLeadsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    const char32_t c = output::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(output::UnicodeToCp437(c), std::optional<uint8_t>(static_cast<uint8_t>(code)))
        << "code " << code;
  }
  EXPECT_EQ(output::UnicodeToCp437(U' '), std::optional<uint8_t>(32));
  EXPECT_EQ(output::UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro came later
  EXPECT_EQ(output::UnicodeToCp437(U'\u03B2'),
            std::nullopt);  // 225 is the German sharp s, not beta
}

}  // namespace
