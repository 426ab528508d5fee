#include "output/frame_png.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "output/private/deflate.h"
#include "output/private/png_layout.h"
#include "output/vga_colours.h"
#include "platform/memory.h"

namespace output {
namespace {

// The lowest level of libdeflate at which each of twenty landscapes we tried
// (text chunks and all) came out smaller than libpng makes it at zlib's
// default level 6; in a third of zlib's time (make bench measures both).
constexpr int CompressionLevel = 5;

// The highest palette index a frame uses: its palette chunk need go no further.
uint8_t HighestIndex(const uint8_t* frame, std::size_t size) {
  uint8_t highest = 0;
  for (std::size_t i = 0; i < size; ++i) highest = std::max(highest, frame[i]);
  return highest;
}

}  // namespace

std::string EncodeFramePng(const uint8_t* frame, const uint8_t* six_bit_palette, uint32_t scale,
                           bool aspect, PngText text) {
  return EncodeFramePng(frame, platform::FrameWidth, platform::FrameHeight, six_bit_palette, scale,
                        aspect, std::move(text));
}

std::string EncodeFramePng(const uint8_t* frame, uint32_t frame_width, uint32_t frame_height,
                           const uint8_t* six_bit_palette, uint32_t scale, bool aspect,
                           PngText text) {
  const uint32_t width = frame_width * scale;
  const uint32_t height = (aspect ? frame_height * 6 / 5 : frame_height) * scale;

  // Each row after its filter byte, 0: no filter, as is best for a palette.
  // Every byte is written here, so the buffer starts uncleared.
  const std::size_t row_bytes = std::size_t{width} + 1;
  const std::size_t rows_size = row_bytes * height;
  const std::unique_ptr<uint8_t[]> rows = std::make_unique_for_overwrite<uint8_t[]>(rows_size);
  for (uint32_t r = 0; r < height; ++r) {
    const uint32_t source = aspect ? r * 5 / (6 * scale) : r / scale;
    const uint8_t* in = frame + static_cast<std::size_t>(source) * frame_width;
    uint8_t* row = rows.get() + r * row_bytes;
    row[0] = 0;
    if (scale == 1) {
      std::copy(in, in + width, row + 1);
    } else {
      for (uint32_t x = 0; x < width; ++x) row[1 + x] = in[x / scale];
    }
  }

  const Compressed compressed = Deflate(CompressionLevel, rows.get(), rows_size);
  if (compressed.Empty()) return {};

  PngImage image;
  image.width = width;
  image.height = height;
  image.kind = PngKind::Indexed8;
  // PNG lets the palette end at the last colour used; the entries above it,
  // over a third of the chunk for a landscape, are left out.
  image.palette =
      ExpandPalette(six_bit_palette,
                    std::size_t{HighestIndex(frame, std::size_t{frame_width} * frame_height)} + 1);
  image.text = std::move(text);
  return AssemblePng(image, compressed.View());
}

}  // namespace output
