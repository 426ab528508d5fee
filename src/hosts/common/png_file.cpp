#include "hosts/common/png_file.h"

#include <png.h>

#include <cstring>

namespace hosts {
namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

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

int BytesPerPixel(PngKind kind) {
  switch (kind) {
    case PngKind::Indexed8: return 1;
    case PngKind::Gray16: return 2;
    case PngKind::Rgb8: return 3;
  }
  return 1;
}

}  // namespace

std::vector<uint8_t> ExpandPalette(const uint8_t* six_bit, std::size_t entries) {
  std::vector<uint8_t> out(entries * 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Expand6To8(six_bit[i] & 0x3F);
  return out;
}

std::string EncodePng(const PngImage& image) {
  std::string out;
  // Everything with a destructor lives outside the part that libpng may
  // leave by longjmp.
  std::vector<png_color> palette;
  for (std::size_t i = 0; image.kind == PngKind::Indexed8 && i + 2 < image.palette.size(); i += 3) {
    palette.push_back(png_color{image.palette[i], image.palette[i + 1], image.palette[i + 2]});
  }
  std::vector<png_text> texts;
  for (const auto& [key, value] : image.text) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(value.c_str());
    t.text_length = value.size();
    texts.push_back(t);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, Flush);
  int color_type = PNG_COLOR_TYPE_PALETTE;
  int depth = 8;
  if (image.kind == PngKind::Gray16) {
    color_type = PNG_COLOR_TYPE_GRAY;
    depth = 16;
  } else if (image.kind == PngKind::Rgb8) {
    color_type = PNG_COLOR_TYPE_RGB;
  }
  png_set_IHDR(png, info, image.width, image.height, depth, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.kind == PngKind::Indexed8) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  if (image.pixelsPerMetre) {
    png_set_pHYs(png, info, image.pixelsPerMetre->first, image.pixelsPerMetre->second, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(BytesPerPixel(image.kind));
  for (uint32_t y = 0; y < image.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() + y * stride));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::optional<PngImage> DecodePng(const std::string& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes, 0};
  PngImage image;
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
    image.kind = PngKind::Indexed8;
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    for (int i = 0; i < count; ++i) {
      image.palette.insert(image.palette.end(), {colors[i].red, colors[i].green, colors[i].blue});
    }
  } else if (color_type == PNG_COLOR_TYPE_GRAY && depth == 16) {
    image.kind = PngKind::Gray16;
  } else if (color_type == PNG_COLOR_TYPE_RGB && depth == 8) {
    image.kind = PngKind::Rgb8;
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

}  // namespace hosts
