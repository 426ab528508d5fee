#include "hosts/terminal/ascii_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::AsciiLookAlike;

TEST(AsciiCharset, PrintableAsciiStaysAsItIs) {
  for (int code = 32; code < 127; ++code)
    EXPECT_EQ(AsciiLookAlike(static_cast<uint8_t>(code)), code) << code;
}

TEST(AsciiCharset, EveryCodeBecomesOnePrintableAsciiCharacter) {
  for (int code = 0; code < 256; ++code) {
    const char c = AsciiLookAlike(static_cast<uint8_t>(code));
    EXPECT_GE(c, ' ') << code;
    EXPECT_LT(c, 127) << code;
  }
}

std::string LookAlikes(std::initializer_list<int> codes) {
  std::string out;
  for (const int code : codes) out += AsciiLookAlike(static_cast<uint8_t>(code));
  return out;
}

TEST(AsciiCharset, FramesShadesAndLettersLookLikeThemselves) {
  // The single and double frames of boxes and lists keep their shape.
  EXPECT_EQ(LookAlikes({218, 196, 191, 179, 192, 217}), "+-+|++");
  EXPECT_EQ(LookAlikes({201, 205, 187, 186, 200, 188}), "+=+|++");
  EXPECT_EQ(LookAlikes({195, 180, 194, 193, 197, 204, 185, 203, 202, 206}), "++++++++++");
  // The shades and blocks, the menu background among them.
  EXPECT_EQ(LookAlikes({176, 177, 178, 219}), ".:##");
  EXPECT_EQ(LookAlikes({220, 221, 222, 223}), "_[]\"");
  // Accents go, Greek becomes Latin.
  EXPECT_EQ(LookAlikes({128, 129, 130, 142, 144, 164, 165}), "CueAEnN");
  EXPECT_EQ(LookAlikes({224, 225, 227, 228, 230, 235}), "aBnEud");
  // The control range: blank, faces, arrows, triangles.
  EXPECT_EQ(LookAlikes({0, 1, 2, 24, 25, 26, 27, 16, 17, 30, 31, 127}), " oO^v><><^v^");
  EXPECT_EQ(LookAlikes({255, 254, 248, 241}), " #o+");
}

}  // namespace
