#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "output/png_file.h"
#include "support/png_reader.h"

namespace output {
namespace {

// Rows of five characters, so that each of PNG's filters is the best for
// some of them: noise (none), a ramp along the row (sub), the row above
// again (up), halfway between (average), a slope across both (Paeth).
std::vector<uint8_t> Pixels(uint32_t width, uint32_t height, int bytes_per_pixel) {
  const std::size_t stride = width * static_cast<std::size_t>(bytes_per_pixel);
  std::vector<uint8_t> pixels(stride * height);
  uint32_t noise = 12345;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < stride; ++i) {
      noise = noise * 1103515245u + 12345u;
      const uint8_t above = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      uint8_t v = 0;
      switch (y % 5) {
        case 0: v = static_cast<uint8_t>(noise >> 24); break;
        case 1: v = static_cast<uint8_t>(i * 3); break;
        case 2: v = above; break;
        case 3: v = static_cast<uint8_t>((above + i * 2) / 2); break;
        default: v = static_cast<uint8_t>(i + y * 7); break;
      }
      pixels[y * stride + i] = v;
    }
  }
  return pixels;
}

// Every kind the program writes, read back by libpng with all it carries.
TEST(PngFileTest, WhatIsWrittenIsWhatLibpngReads) {
  struct Case {
    const char* name;
    PngKind kind;
    int bytes_per_pixel;
    uint32_t width, height;
    bool aspect;
  };
  const Case cases[] = {
      {"indexed, a frame", PngKind::Indexed8, 1, 320, 200, false},
      {"16-bit grey, a height map", PngKind::Gray16, 2, 129, 129, false},
      {"RGB, a screenshot with its pixel aspect", PngKind::Rgb8, 3, 64, 48, true},
      {"one pixel", PngKind::Rgb8, 3, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage image;
    image.width = c.width;
    image.height = c.height;
    image.kind = c.kind;
    image.pixels = Pixels(c.width, c.height, c.bytes_per_pixel);
    if (c.kind == PngKind::Indexed8) {
      for (int i = 0; i < 256 * 3; ++i) image.palette.push_back(static_cast<uint8_t>(i * 7));
    }
    image.text = {{"Software", "Ombrith"}, {"Comment", "two chunks"}};
    if (c.aspect) image.pixels_per_metre = std::make_pair(5000u, 6000u);
    const std::string bytes = EncodePng(image);
    const auto read = testing_support::DecodePng(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, c.height);
    EXPECT_EQ(read->kind, c.kind);
    EXPECT_TRUE(read->pixels == image.pixels);
    EXPECT_EQ(read->palette, image.palette);
    EXPECT_EQ(read->text, image.text);
    EXPECT_EQ(read->pixels_per_metre, image.pixels_per_metre);
  }
}

}  // namespace
}  // namespace output
