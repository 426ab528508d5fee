// PNG pictures: indexed (a frame and its palette), 16-bit grey (height maps)
// and RGB (screenshots), with text chunks and an optional pixel aspect.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/files.h"
#include "output/vga_screen.h"

namespace output {

enum class PngKind : uint8_t {
  Indexed8,  // one palette index a pixel
  Gray16,    // two bytes a pixel, most significant first
  Rgb8,      // three bytes a pixel
};

// tEXt chunks: keyword and text.
using PngText = std::vector<std::pair<std::string, std::string>>;

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  PngKind kind = PngKind::Indexed8;
  std::vector<uint8_t> pixels;   // rows top to bottom, no padding
  std::vector<uint8_t> palette;  // red, green, blue triples, for Indexed8
  PngText text;
  std::optional<std::pair<uint32_t, uint32_t>> pixels_per_metre;  // pHYs, x and y
};

// The text every picture Ombrith writes carries: Software, and the settings
// that make its landscape again (render's options) when there are any. Here,
// not with the encoder, so that the page, which has none, carries the same.
inline PngText PictureText(std::string_view settings = {}) {
  PngText text = {{"Software", "Ombrith"}};
  if (!settings.empty()) text.emplace_back("Ombrith-Settings", settings);
  return text;
}

// The image as a PNG file: indexed rows unfiltered, as suits a palette;
// grey and RGB rows each with the filter whose bytes are smallest, as
// libpng chooses; deflated at libdeflate's level 9. Empty when the
// compressor cannot be had.
std::string EncodePng(const PngImage& image);

// The rows first..first + count - 1 of an image into pixels, top to bottom,
// no padding.
using PngRows = std::function<void(uint32_t first, uint32_t count, uint8_t* pixels)>;

// The image (its pixels left empty) as a PNG file written to sink as it is
// made: its rows from rows, in bands filtered and compressed on threads (0
// for one a processor, up to 16) and written in order. An image small enough for one
// band is EncodePng's file of the same pixels, byte for byte. False when the
// sink takes no more, or the compressor cannot be had.
bool WritePng(ByteSink& sink, const PngImage& image, const PngRows& rows, unsigned threads = 0);

// The picture as an RGB image, for a PNG file.
PngImage RgbImage(const Picture& picture);

}  // namespace output
