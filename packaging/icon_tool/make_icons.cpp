// Makes the program's icons from a landscape that `ombrith render` drew: one
// square cut from the picture, scaled down to each size by the area each
// icon pixel covers (averaged in linear light, so thin ridge lines darken a
// pixel in proportion rather than vanish or blot).
//
//   make_icons PICTURE.png LEFT TOP SIDE OUT_PREFIX SIZE...
//
// writes OUT_PREFIX<SIZE>.png for every SIZE, as 8-bit RGB.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, 3 bytes a pixel
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Image ReadPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Image image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("cannot read " + path + " as PNG");
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Whatever the picture's format, read it as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                   3);
  for (int y = 0; y < image.height; ++y)
    rows.push_back(&image.rgb[static_cast<std::size_t>(y * image.width) * 3]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

void WritePng(const std::string& path, const Image& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, &image.rgb[static_cast<std::size_t>(y * image.width) * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

double ToLinear(unsigned char v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char FromLinear(double c) {
  const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return static_cast<unsigned char>(std::lround(std::fmin(1.0, std::fmax(0.0, s)) * 255.0));
}

// The square [left, left + side) x [top, top + side) of the picture at
// size x size: each output pixel the average of the source area it covers,
// source pixels cut by its edges counted by the part inside.
Image Scaled(const Image& source, int left, int top, int side, int size) {
  Image out;
  out.width = out.height = size;
  out.rgb.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
  const double step = static_cast<double>(side) / size;
  for (int oy = 0; oy < size; ++oy) {
    const double y0 = top + oy * step, y1 = y0 + step;
    for (int ox = 0; ox < size; ++ox) {
      const double x0 = left + ox * step, x1 = x0 + step;
      double sum[3] = {0, 0, 0};
      double weight = 0;
      for (int sy = static_cast<int>(std::floor(y0)); sy < static_cast<int>(std::ceil(y1)); ++sy) {
        const double wy = std::fmin(y1, sy + 1.0) - std::fmax(y0, static_cast<double>(sy));
        for (int sx = static_cast<int>(std::floor(x0)); sx < static_cast<int>(std::ceil(x1));
             ++sx) {
          const double w = wy * (std::fmin(x1, sx + 1.0) - std::fmax(x0, static_cast<double>(sx)));
          const unsigned char* p =
              &source.rgb[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                           static_cast<std::size_t>(sx)) *
                          3];
          for (int c = 0; c < 3; ++c) sum[c] += w * ToLinear(p[c]);
          weight += w;
        }
      }
      unsigned char* q = &out.rgb[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                                   static_cast<std::size_t>(ox)) *
                                  3];
      for (int c = 0; c < 3; ++c) q[c] = FromLinear(sum[c] / weight);
    }
  }
  return out;
}

int Number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1 << 16)
    throw std::runtime_error(std::string("not a size: ") + text);
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: make_icons PICTURE.png LEFT TOP SIDE OUT_PREFIX SIZE...\n");
    return 2;
  }
  try {
    const Image picture = ReadPng(argv[1]);
    const int left = Number(argv[2]), top = Number(argv[3]), side = Number(argv[4]);
    if (side == 0 || left + side > picture.width || top + side > picture.height) {
      throw std::runtime_error("the square lies outside the picture");
    }
    for (int i = 6; i < argc; ++i) {
      const int size = Number(argv[i]);
      if (size == 0 || size > side)
        throw std::runtime_error(std::string("not a size between 1 and the square's: ") + argv[i]);
      WritePng(std::string(argv[5]) + argv[i] + ".png", Scaled(picture, left, top, side, size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
