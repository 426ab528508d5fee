#include "output/png_file.h"

#include <cstdlib>
#include <cstring>

#include "output/private/deflate.h"
#include "output/private/png_layout.h"

namespace output {
namespace {

// libdeflate's level 9: a height map comes out a little smaller than libpng
// makes it at its defaults, in about the same time.
constexpr int CompressionLevel = 9;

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
void FilterRow(int type, const uint8_t* row, const uint8_t* prior, std::size_t stride,
               std::size_t bpp, uint8_t* out) {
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
  for (std::size_t i = 1; i <= stride; ++i)
    sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(filtered[i])));
  return sum;
}

}  // namespace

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

  const Compressed compressed = Deflate(CompressionLevel, rows.data(), rows.size());
  if (compressed.Empty()) return {};
  return AssemblePng(image, compressed.View());
}

PngImage RgbImage(const Picture& picture) {
  PngImage image;
  image.width = static_cast<uint32_t>(picture.width);
  image.height = static_cast<uint32_t>(picture.height);
  image.kind = PngKind::Rgb8;
  image.pixels.reserve(picture.pixels.size() * 3);
  for (const uint32_t p : picture.pixels) {
    image.pixels.push_back(static_cast<uint8_t>(p >> 16));
    image.pixels.push_back(static_cast<uint8_t>(p >> 8));
    image.pixels.push_back(static_cast<uint8_t>(p));
  }
  return image;
}

}  // namespace output
