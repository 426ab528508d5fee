#include "output/png_file.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "output/pieces.h"
#include "output/private/deflate.h"
#include "output/private/png_layout.h"

namespace output {
namespace {

// libdeflate's level 9: a height map comes out a little smaller than libpng
// makes it at its defaults, in about the same time.
constexpr int CompressionLevel = 9;

// An image larger than a band of this many bytes of filtered rows is written
// in bands. Compressed on many threads at once, they can take the first of
// libdeflate's near-optimal levels, which a whole image on one would not
// have the time for: a height map comes out a few hundredths smaller than
// libpng makes it, where level 9 in bands would lose that to the bands'
// fresh starts. Each thread's compressor at that level takes megabytes, so
// the threads are so many at most, whatever the processors.
constexpr std::size_t BandBytes = std::size_t{1} << 20;
constexpr int BandLevel = 10;
constexpr unsigned MostBandThreads = 16;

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

// Rows of pixels filtered into out, each with its filter byte first; prior
// is the row above the first (zeros above an image's first).
void FilterRows(PngKind kind, const uint8_t* pixels, const uint8_t* prior, std::size_t rows,
                std::size_t stride, uint8_t* out) {
  const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel(kind));
  std::vector<uint8_t> candidate(stride + 1);
  for (std::size_t y = 0; y < rows; ++y, out += stride + 1) {
    const uint8_t* row = pixels + y * stride;
    const uint8_t* above = y > 0 ? row - stride : prior;
    FilterRow(0, row, above, stride, bpp, out);
    if (kind == PngKind::Indexed8) continue;
    uint64_t best = Cost(out, stride);
    for (int type = 1; type <= 4; ++type) {
      FilterRow(type, row, above, stride, bpp, candidate.data());
      const uint64_t cost = Cost(candidate.data(), stride);
      if (cost < best) {
        best = cost;
        std::memcpy(out, candidate.data(), stride + 1);
      }
    }
  }
}

}  // namespace

std::string EncodePng(const PngImage& image) {
  const std::size_t stride = image.width * static_cast<std::size_t>(BytesPerPixel(image.kind));
  std::vector<uint8_t> rows((stride + 1) * image.height);
  const std::vector<uint8_t> zeros(stride);
  FilterRows(image.kind, image.pixels.data(), zeros.data(), image.height, stride, rows.data());
  const Compressed compressed = Deflate(CompressionLevel, rows.data(), rows.size());
  if (compressed.Empty()) return {};
  return AssemblePng(image, compressed.View());
}

bool WritePng(ByteSink& sink, const PngImage& image, const PngRows& rows, unsigned threads) {
  const std::size_t stride = image.width * static_cast<std::size_t>(BytesPerPixel(image.kind));
  const std::size_t height = image.height;
  const std::size_t band_rows = std::max<std::size_t>(1, BandBytes / (stride + 1));
  if (height <= band_rows) {
    PngImage whole = image;
    whole.pixels.resize(stride * height);
    rows(0, image.height, whole.pixels.data());
    const std::string png = EncodePng(whole);
    return !png.empty() && sink.Write(png);
  }
  const std::size_t bands = (height + band_rows - 1) / band_rows;
  threads = std::min(threads == 0 ? Processors() : threads, MostBandThreads);
  std::vector<uint32_t> adlers(bands);
  std::vector<std::size_t> sizes(bands);
  std::atomic<bool> compressed{true};
  const bool written =
      sink.Write(PngHead(image)) &&
      WritePieces(sink, bands, threads, [&](std::size_t band, std::string& out) {
        const std::size_t first = band * band_rows, count = std::min(band_rows, height - first);
        // The band's rows and the one above it, which its first is filtered against.
        std::vector<uint8_t> pixels((count + 1) * stride), filtered(count * (stride + 1));
        if (first > 0) rows(static_cast<uint32_t>(first - 1), 1, pixels.data());
        rows(static_cast<uint32_t>(first), static_cast<uint32_t>(count), pixels.data() + stride);
        FilterRows(image.kind, pixels.data() + stride, pixels.data(), count, stride,
                   filtered.data());
        adlers[band] = Adler32(1, filtered.data(), filtered.size());
        sizes[band] = filtered.size();
        const Compressed piece =
            DeflatePiece(BandLevel, filtered.data(), filtered.size(), band + 1 == bands);
        if (piece.Empty()) compressed = false;
        out = PngDataChunk((band == 0 ? std::string(ZlibHeader, 2) : std::string()) +
                           std::string(piece.View()));
      });
  if (!written || !compressed) return false;
  uint32_t adler = adlers[0];
  for (std::size_t band = 1; band < bands; ++band)
    adler = Adler32Combine(adler, adlers[band], sizes[band]);
  const char trailer[4] = {static_cast<char>(adler >> 24), static_cast<char>(adler >> 16),
                           static_cast<char>(adler >> 8), static_cast<char>(adler)};
  return sink.Write(PngDataChunk(std::string_view(trailer, 4)) + PngEnd());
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
