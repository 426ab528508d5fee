// PNG pictures: indexed (a frame and its palette), 16-bit grey (height maps)
// and RGB (screenshots), with text chunks and an optional pixel aspect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hosts {

enum class PngKind : uint8_t {
  Indexed8,  // one palette index a pixel
  Gray16,    // two bytes a pixel, most significant first
  Rgb8,      // three bytes a pixel
};

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  PngKind kind = PngKind::Indexed8;
  std::vector<uint8_t> pixels;   // rows top to bottom, no padding
  std::vector<uint8_t> palette;  // red, green, blue triples, for Indexed8
  std::vector<std::pair<std::string, std::string>> text;  // tEXt chunks
  std::optional<std::pair<uint32_t, uint32_t>> pixelsPerMetre;  // pHYs, x and y
};

// The rule by which a 6-bit DAC intensity becomes an 8-bit one.
inline uint8_t Expand6To8(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }
// A 768-byte DAC table (or the program's palette) as an 8-bit PNG palette.
std::vector<uint8_t> ExpandPalette(const uint8_t* six_bit, std::size_t entries = 256);

// The image as a PNG file: indexed rows unfiltered, as suits a palette;
// grey and RGB rows each with the filter whose bytes are smallest, as
// libpng chooses; deflated at libdeflate's level 9. Empty when the
// compressor cannot be had.
std::string EncodePng(const PngImage& image);

// The PNG file around image data already filtered and deflated (a zlib
// stream), for a writer that lays out its own rows: the signature, the
// header for image's size and kind, its palette (indexed only), text and
// pixel aspect, the data, the end. image's pixels are not read.
std::string AssemblePng(const PngImage& image, std::string_view compressed);

}  // namespace hosts
