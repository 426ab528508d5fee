#include "support/png_reader.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace testing_support {
namespace {

// What libpng reads from, and its first complaint. Its callbacks run inside
// libpng's C frames, so they touch nothing that could throw.
struct Source {
  const std::string* bytes;
  std::size_t at;
  char error[256];
};

void Complain(Source& source, const char* message) {
  if (source.error[0] == '\0') std::snprintf(source.error, sizeof source.error, "%s", message);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  Complain(*static_cast<Source*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

// Warnings are about files the reader still takes; a test sees the result.
void OnWarning(png_structp, png_const_charp) {}

void ReadFromString(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<Source*>(png_get_io_ptr(png));
  if (length > in->bytes->size() - in->at) png_error(png, "the file ends early");
  std::memcpy(data, in->bytes->data() + in->at, length);
  in->at += length;
}

int BytesPerPixel(output::PngKind kind) {
  switch (kind) {
    case output::PngKind::Indexed8: return 1;
    case output::PngKind::Gray16: return 2;
    case output::PngKind::Rgb8: return 3;
  }
  return 1;
}

// Deflate makes at most 1032 bytes of one (258-byte copies of 2 bits each):
// a picture that claims more must be corrupt, and is not worth allocating.
bool FitsTheData(const output::PngImage& image, std::size_t file_size) {
  const auto row = 1 + static_cast<unsigned long long>(image.width) *
                           static_cast<unsigned>(BytesPerPixel(image.kind));
  return row * image.height <= 1032ULL * file_size;
}

// Every libpng call, in a frame of its own: an error jumps back here past
// libpng's frames and this one's, none of which has anything to destroy.
// The picture goes into image, whose owner outlives the jump.
bool Read(png_structp png, png_infop info, Source& source, output::PngImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromString);
  // A file of the program's is whole: a bad checksum anywhere, or a fault
  // that libpng would let pass with a warning, is an error.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_benign_errors(png, 0);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  const int color_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced");
  if (color_type == PNG_COLOR_TYPE_PALETTE && depth == 8) {
    image.kind = output::PngKind::Indexed8;
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    for (int i = 0; i < count; ++i) {
      image.palette.insert(image.palette.end(), {colors[i].red, colors[i].green, colors[i].blue});
    }
  } else if (color_type == PNG_COLOR_TYPE_GRAY && depth == 16) {
    image.kind = output::PngKind::Gray16;
  } else if (color_type == PNG_COLOR_TYPE_RGB && depth == 8) {
    image.kind = output::PngKind::Rgb8;
  } else {
    png_error(png, "a kind of picture the program does not write");
  }
  if (!FitsTheData(image, source.bytes->size()))
    png_error(png, "more pixels than the file's data could hold");
  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &res_x, &res_y, &unit) != 0)
    image.pixels_per_metre = std::make_pair(res_x, res_y);
  const std::size_t stride =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(BytesPerPixel(image.kind));
  image.pixels.resize(stride * image.height);
  for (uint32_t y = 0; y < image.height; ++y)
    png_read_row(png, image.pixels.data() + y * stride, nullptr);
  png_read_end(png, info);
  png_textp texts = nullptr;
  int text_count = 0;
  png_get_text(png, info, &texts, &text_count);
  for (int i = 0; i < text_count; ++i) image.text.emplace_back(texts[i].key, texts[i].text);
  return true;
}

}  // namespace

std::optional<output::PngImage> DecodePng(const std::string& bytes, std::string* why) {
  const auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return fail("not a PNG file");
  }
  Source source{&bytes, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("out of memory");
  }
  output::PngImage image;
  bool read = false;
  try {
    read = Read(png, info, source, image);
  } catch (const std::bad_alloc&) {
    Complain(source, "out of memory");
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return fail(source.error);
  return image;
}

}  // namespace testing_support
