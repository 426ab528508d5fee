/*
 * Enlarges a frame of palette indices by whole pixels, on request stretched to 6/5 of its height,
 * and encodes it with its palette and text as a PNG.
 */
#include "app/render_png.h"

#include "hosts/common/png_file.h"
#include "platform/memory.h"

namespace app {

std::string EncodeFramePng(const uint8_t* frame, const uint8_t* six_bit_palette, uint32_t scale, bool aspect,
                           std::vector<std::pair<std::string, std::string>> text) {
  const auto frame_width = static_cast<uint32_t>(platform::FrameWidth);
  const auto frame_height = static_cast<uint32_t>(platform::FrameHeight);
  hosts::PngImage image;
  image.width = frame_width * scale;
  image.height = (aspect ? frame_height * 6 / 5 : frame_height) * scale;
  image.kind = hosts::PngKind::Indexed8;
  image.palette = hosts::ExpandPalette(six_bit_palette);
  image.text = std::move(text);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (uint32_t r = 0; r < image.height; ++r) {
    // Maps an output row back to its frame row. With aspect, every 6 x scale output rows cover 5
    // frame rows: at scale 1, rows 0 to 5 read 0, 0, 1, 2, 3 and 4, so one in five is doubled.
    const uint32_t source = aspect ? r * 5 / (6 * scale) : r / scale;
    const uint8_t* in = frame + static_cast<std::size_t>(source) * frame_width;
    uint8_t* row = image.pixels.data() + static_cast<std::size_t>(r) * image.width;
    for (uint32_t x = 0; x < image.width; ++x) row[x] = in[x / scale];
  }
  return hosts::EncodePng(image);
}

}  // namespace app
