#include "support/png_reader.h"

#include <png.h>

#include <cstring>

namespace testing_support {
namespace {

struct Reader {
  const std::string* bytes;
  std::size_t at;
};

void ReadFromString(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<Reader*>(png_get_io_ptr(png));
  if (in->at + length > in->bytes->size()) png_error(png, "truncated");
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

}  // namespace

std::optional<output::PngImage> DecodePng(const std::string& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes, 0};
  output::PngImage image;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_set_read_fn(png, &reader, ReadFromString);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  const int color_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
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
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &res_x, &res_y, &unit) != 0) image.pixelsPerMetre = std::make_pair(res_x, res_y);
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(BytesPerPixel(image.kind));
  image.pixels.resize(stride * image.height);
  for (uint32_t y = 0; y < image.height; ++y) png_read_row(png, image.pixels.data() + y * stride, nullptr);
  png_read_end(png, info);
  png_textp texts = nullptr;
  int text_count = 0;
  png_get_text(png, info, &texts, &text_count);
  for (int i = 0; i < text_count; ++i) image.text.emplace_back(texts[i].key, texts[i].text);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace testing_support
