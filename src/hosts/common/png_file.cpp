#include "hosts/common/png_file.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace hosts {
namespace {

// libdeflate's level 9: a height map comes out a little smaller than libpng
// makes it at its defaults, in about the same time.
constexpr int CompressionLevel = 9;

void Append32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

int BytesPerPixel(PngKind kind) {
  switch (kind) {
    case PngKind::Indexed8: return 1;
    case PngKind::Gray16: return 2;
    case PngKind::Rgb8: return 3;
  }
  return 1;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Row y filtered by type (0 none, 1 sub, 2 up, 3 average, 4 Paeth) into out,
// its filter byte first; prior is the row above (zeros above the first).
void FilterRow(int type, const uint8_t* row, const uint8_t* prior, std::size_t stride, std::size_t bpp, uint8_t* out) {
  out[0] = static_cast<uint8_t>(type);
  for (std::size_t i = 0; i < stride; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = prior[i];
    const int c = i >= bpp ? prior[i - bpp] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = a; break;
      case 2: predicted = b; break;
      case 3: predicted = (a + b) / 2; break;
      case 4: predicted = Paeth(a, b, c); break;
      default: break;
    }
    out[1 + i] = static_cast<uint8_t>(row[i] - predicted);
  }
}

// The sum of a filtered row's bytes taken as signed: the smaller, the better
// the row is likely to compress.
uint64_t Cost(const uint8_t* filtered, std::size_t stride) {
  uint64_t sum = 0;
  for (std::size_t i = 1; i <= stride; ++i) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(filtered[i])));
  return sum;
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// length, type, data, CRC of type and data
void AppendChunk(std::string& out, const char type[4], const void* data, std::size_t size) {
  Append32(out, static_cast<uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  if (size > 0) out.append(static_cast<const char*>(data), size);
  Append32(out, static_cast<uint32_t>(libdeflate_crc32(0, out.data() + start, size + 4)));
}

}  // namespace

std::vector<uint8_t> ExpandPalette(const uint8_t* six_bit, std::size_t entries) {
  std::vector<uint8_t> out(entries * 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Expand6To8(six_bit[i] & 0x3F);
  return out;
}

std::string EncodePng(const PngImage& image) {
  const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel(image.kind));
  const std::size_t stride = image.width * bpp;
  const std::size_t height = image.height;
  std::vector<uint8_t> rows((stride + 1) * height);
  std::vector<uint8_t> zeros(stride), candidate(stride + 1);
  for (std::size_t y = 0; y < height; ++y) {
    const uint8_t* row = image.pixels.data() + y * stride;
    const uint8_t* prior = y > 0 ? row - stride : zeros.data();
    uint8_t* out = rows.data() + y * (stride + 1);
    FilterRow(0, row, prior, stride, bpp, out);
    if (image.kind == PngKind::Indexed8) continue;
    uint64_t best = Cost(out, stride);
    for (int type = 1; type <= 4; ++type) {
      FilterRow(type, row, prior, stride, bpp, candidate.data());
      const uint64_t cost = Cost(candidate.data(), stride);
      if (cost < best) {
        best = cost;
        std::memcpy(out, candidate.data(), stride + 1);
      }
    }
  }

  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(CompressionLevel));
  if (!compressor) return {};
  std::string compressed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()), '\0');
  compressed.resize(libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), compressed.data(), compressed.size()));
  if (compressed.empty()) return {};

  return AssemblePng(image, compressed);
}

std::string AssemblePng(const PngImage& image, std::string_view compressed) {
  uint8_t depth = 8, colour_type = 3;  // palette indices
  if (image.kind == PngKind::Gray16) {
    depth = 16;
    colour_type = 0;
  } else if (image.kind == PngKind::Rgb8) {
    colour_type = 2;
  }
  const bool indexed = image.kind == PngKind::Indexed8;
  // Each chunk is its data and 12 bytes of length, type and CRC.
  std::size_t size = 8 + (12 + 13) + (indexed ? 12 + image.palette.size() : 0) + (12 + compressed.size()) + 12;
  for (const auto& [key, value] : image.text) size += 12 + key.size() + 1 + value.size();
  if (image.pixelsPerMetre) size += 12 + 9;
  std::string out;
  out.reserve(size);
  out = "\x89PNG\r\n\x1a\n";

  std::string header;
  Append32(header, image.width);
  Append32(header, image.height);
  header += static_cast<char>(depth);
  header += static_cast<char>(colour_type);
  header += std::string(3, '\0');  // deflate, the one filter method, no interlace
  AppendChunk(out, "IHDR", header.data(), header.size());
  if (indexed) AppendChunk(out, "PLTE", image.palette.data(), image.palette.size());
  for (const auto& [key, value] : image.text) {
    const std::string chunk = key + '\0' + value;
    AppendChunk(out, "tEXt", chunk.data(), chunk.size());
  }
  if (image.pixelsPerMetre) {
    std::string physical;
    Append32(physical, image.pixelsPerMetre->first);
    Append32(physical, image.pixelsPerMetre->second);
    physical += '\1';  // the unit is the metre
    AppendChunk(out, "pHYs", physical.data(), physical.size());
  }
  AppendChunk(out, "IDAT", compressed.data(), compressed.size());
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace hosts
