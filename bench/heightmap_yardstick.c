/* The yardstick of `ombrith render --heightmap FILE.png`: a plain C program
 * that reads the same 16-bit samples (a binary PGM, as render writes it) and
 * writes them as a 16-bit grey PNG with libpng at its defaults. make bench
 * times the whole render process against it.
 *
 *   heightmap_yardstick IN.pgm OUT.png
 */
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The samples of a P5 file of 16-bit values, most significant byte first, as
 * PNG holds them; NULL when it is not one. */
static uint8_t* read_pgm(const char* path, unsigned* width, unsigned* height) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  unsigned maximum = 0;
  uint8_t* samples = NULL;
  if (fscanf(file, "P5 %u %u %u", width, height, &maximum) == 3 && maximum == 65535 &&
      fgetc(file) == '\n') {
    const size_t size = (size_t)*width * *height * 2;
    samples = malloc(size);
    if (samples && fread(samples, 1, size, file) != size) {
      free(samples);
      samples = NULL;
    }
  }
  fclose(file);
  return samples;
}

static int write_png(const char* path, const uint8_t* samples, unsigned width, unsigned height) {
  FILE* file = fopen(path, "wb");
  if (!file) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    fclose(file);
    return 1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < height; ++y) png_write_row(png, samples + (size_t)y * width * 2);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return fclose(file) != 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: heightmap_yardstick IN.pgm OUT.png\n");
    return 2;
  }
  unsigned width = 0, height = 0;
  uint8_t* samples = read_pgm(argv[1], &width, &height);
  if (!samples) {
    fprintf(stderr, "heightmap_yardstick: %s is not a 16-bit PGM\n", argv[1]);
    return 1;
  }
  const int status = write_png(argv[2], samples, width, height);
  free(samples);
  return status;
}
