#include "output/frame_png.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "output/png_file.h"
#include "output/vga_colours.h"
#include "platform/memory.h"
#include "support/png_reader.h"

namespace output {
namespace {

// The palette chunk ends at the highest index the frame uses, wherever that
// index sits, and libpng reads every pixel back against it.
TEST(RenderPngTest, ThePaletteEndsAtTheHighestIndexUsed) {
  std::array<uint8_t, 768> six_bit{};
  for (std::size_t i = 0; i < six_bit.size(); ++i) six_bit[i] = static_cast<uint8_t>(i % 64);
  const std::vector<uint8_t> full = ExpandPalette(six_bit.data());
  struct Case {
    const char* name;
    std::size_t at;  // where the highest index is
    uint8_t highest;
  };
  const Case cases[] = {
      {"all black", 0, 0},
      {"a landscape's highest, in the first pixel", 0, 131},
      {"the last index, in the last pixel", platform::FrameBytes - 1, 255},
      {"index 1 in the middle", platform::FrameBytes / 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> frame(platform::FrameBytes);
    for (std::size_t i = 0; i < frame.size(); ++i)
      frame[i] = static_cast<uint8_t>(c.highest == 0 ? 0 : i % c.highest);
    frame[c.at] = c.highest;
    const auto image =
        testing_support::DecodePng(EncodeFramePng(frame.data(), six_bit.data(), 1, false, {}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->palette,
              std::vector<uint8_t>(full.begin(), full.begin() + 3 * (c.highest + 1)));
    EXPECT_TRUE(image->pixels == frame);
  }
}

}  // namespace
}  // namespace output
