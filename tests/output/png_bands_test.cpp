// An image too large to hold whole, written as it is made: in bands of rows
// compressed each on its own and joined into one zlib stream, which libpng
// reads back pixel for pixel, whatever the rows hold (noise the compressor
// stores, a flat colour it codes in a few bits, patterns between), on any
// number of threads; an image of one band is EncodePng's file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/png_file.h"
#include "support/png_reader.h"

namespace output {
namespace {

int BytesPerPixel(PngKind kind) {
  return kind == PngKind::Gray16 ? 2 : kind == PngKind::Rgb8 ? 3 : 1;
}

// What a band's rows hold.
using Fill = std::function<uint8_t(std::size_t row, std::size_t byte, uint32_t noise)>;

PngImage Image(PngKind kind, uint32_t width, uint32_t height, const Fill& fill) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  const std::size_t stride = width * static_cast<std::size_t>(BytesPerPixel(kind));
  image.pixels.resize(stride * height);
  uint32_t noise = 2463534242u;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < stride; ++i) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      image.pixels[y * stride + i] = fill(y, i, noise);
    }
  }
  if (kind == PngKind::Indexed8) {
    for (int i = 0; i < 256 * 3; ++i) image.palette.push_back(static_cast<uint8_t>(i * 5));
  }
  image.text = PictureText("--size 4097");
  return image;
}

std::string Written(const PngImage& image, unsigned threads) {
  const std::size_t stride = image.width * static_cast<std::size_t>(BytesPerPixel(image.kind));
  PngImage header = image;
  header.pixels.clear();
  StringSink sink;
  EXPECT_TRUE(WritePng(
      sink, header,
      [&](uint32_t first, uint32_t count, uint8_t* pixels) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(first * stride),
                    count * stride, pixels);
      },
      threads));
  return sink.contents;
}

TEST(PngBands, LibpngReadsEveryPixelBack) {
  struct Case {
    const char* what;
    PngKind kind;
    uint32_t width, height;
    Fill fill;
  };
  const Fill noise = [](std::size_t, std::size_t, uint32_t n) { return static_cast<uint8_t>(n); };
  const Fill flat = [](std::size_t, std::size_t, uint32_t) { return uint8_t{77}; };
  const Fill terrain = [](std::size_t y, std::size_t i, uint32_t n) {
    return static_cast<uint8_t>(i % 2 == 0 ? (y / 9 + i / 40) & 0xFF : (i * 3 + y) ^ (n & 3));
  };
  // Each band a different mixture, so that the bands end at every bit of a byte.
  const Fill mixed = [](std::size_t y, std::size_t i, uint32_t n) {
    const std::size_t kind = (y / 37 + i / 1500) % 4;
    return static_cast<uint8_t>(kind == 0   ? n
                                : kind == 1 ? 200
                                : kind == 2 ? i * (y % 7 + 1)
                                            : (n % (y % 5 + 2)) + i / 50);
  };
  const Case cases[] = {
      {"16-bit grey, a height map's slopes", PngKind::Gray16, 1025, 2600, terrain},
      {"16-bit grey, noise", PngKind::Gray16, 1025, 1100, noise},
      {"RGB, mixed bands", PngKind::Rgb8, 3000, 1300, mixed},
      {"RGB, one flat colour", PngKind::Rgb8, 3000, 400, flat},
      {"indexed, mixed bands", PngKind::Indexed8, 9000, 400, mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PngImage image = Image(c.kind, c.width, c.height, c.fill);
    const std::string bytes = Written(image, 4);
    std::string why;
    const auto read = testing_support::DecodePng(bytes, &why);
    ASSERT_TRUE(read.has_value()) << why;
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, c.height);
    EXPECT_TRUE(read->pixels == image.pixels);
    EXPECT_EQ(read->text, image.text);
    EXPECT_EQ(read->palette, image.palette);
    EXPECT_EQ(Written(image, 1), bytes) << "the file depends on the threads";
  }
}

// An image of one band is compressed whole, as EncodePng compresses it.
TEST(PngBands, OneBandIsEncodePngsFile) {
  for (const auto& [width, height] : {std::pair{129u, 129u}, {513u, 513u}, {2000u, 3u}}) {
    SCOPED_TRACE(width);
    const PngImage image = Image(
        PngKind::Gray16, width, height,
        [](std::size_t y, std::size_t i, uint32_t) { return static_cast<uint8_t>(y + i / 2); });
    EXPECT_EQ(Written(image, 4), EncodePng(image));
  }
}

// A sink that takes no more ends the file, and the writer says so.
TEST(PngBands, ASinkThatTakesNoMoreFailsTheWrite) {
  class Full : public ByteSink {
   public:
    bool Write(std::string_view) override { return writes_++ < 2; }

   private:
    int writes_ = 0;
  };
  const PngImage image = Image(
      PngKind::Rgb8, 3000, 1300,
      [](std::size_t y, std::size_t, uint32_t n) { return static_cast<uint8_t>(n >> (y % 8)); });
  Full full;
  PngImage header = image;
  header.pixels.clear();
  EXPECT_FALSE(WritePng(
      full, header, [](uint32_t, uint32_t, uint8_t*) {}, 4));
}

}  // namespace
}  // namespace output
