// Pictures of any size as indexed PNGs: libpng reads back every pixel,
// repeated by the scale and stretched by the aspect, and the palette up to
// the highest index used.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "output/frame_png.h"
#include "output/vga_colours.h"
#include "support/png_reader.h"

namespace output {
namespace {

TEST(FramePngOfAnySize, ReadsBackPixelForPixel) {
  std::array<uint8_t, 768> six_bit{};
  for (std::size_t i = 0; i < six_bit.size(); ++i) six_bit[i] = static_cast<uint8_t>(i * 7 % 64);
  struct Case {
    uint32_t width, height, scale;
    bool aspect;
    uint32_t out_width, out_height;
  };
  const Case cases[] = {
      {640, 400, 1, false, 640, 400},  // a finer landscape's picture
      {640, 400, 2, true, 1280, 960},  // scaled and stretched
      {2560, 1600, 1, true, 2560, 1920},
      {7, 5, 3, false, 21, 15},  // neither a multiple of 320 nor of 200
      {1, 10, 1, true, 1, 12},
      {333, 1, 2, false, 666, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " scale " << c.scale
                                    << (c.aspect ? " aspect" : ""));
    std::vector<uint8_t> frame(std::size_t{c.width} * c.height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 31 % 200);
    const auto image = testing_support::DecodePng(
        EncodeFramePng(frame.data(), c.width, c.height, six_bit.data(), c.scale, c.aspect, {}));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, c.out_width);
    ASSERT_EQ(image->height, c.out_height);
    uint8_t highest = 0;
    for (const uint8_t v : frame) highest = std::max(highest, v);
    const std::vector<uint8_t> full = ExpandPalette(six_bit.data());
    EXPECT_EQ(image->palette, std::vector<uint8_t>(full.begin(), full.begin() + 3 * (highest + 1)));
    for (uint32_t y = 0; y < image->height; ++y) {
      const uint32_t row = c.aspect ? y * 5 / (6 * c.scale) : y / c.scale;
      for (uint32_t x = 0; x < image->width; ++x) {
        ASSERT_EQ(image->pixels[std::size_t{y} * image->width + x],
                  frame[std::size_t{row} * c.width + x / c.scale])
            << "(" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace output
