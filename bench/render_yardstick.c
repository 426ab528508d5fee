/* The yardstick of `ombrith render --out FILE`: a plain C program that
 * generates the first landscape from seed 0, draws the same 320 x 200
 * picture and writes it with libpng at its defaults. Written from the
 * program's own rules, straight through, with nothing of the machine it
 * emulates; make bench times the whole render process against it.
 *
 *   render_yardstick OUT.png [SEED]
 */
#include <math.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Builds a height map by midpoint displacement, draws it from the far rows to the near ones as
   palette indices and saves them as a PNG. The steps share static arrays: generate fills map from
   seed, build_palette and draw prepare palette and frame, and write_png reads both, so main must
   keep that order. The coarsest heights and black, entry 0, rely on the arrays starting at zero. */
enum { Side = 129, Last = 128, Width = 320, Height = 200 };

static int16_t map[Side][Side]; /* map[x][z], z = 0 the far side */
static uint8_t frame[Width * Height];
static uint8_t palette[256][3]; /* six-bit */
static uint32_t seed;
static const double roughness = 1.0;

/* The seed wraps at 32 bits and is read as signed; its magnitude over 2^31 lies between 0 and 1,
   both included. Seed 0 first yields 1/2^31. */
static double next_random(void) {
  seed = seed * 0x08088405u + 1u;
  return fabs((double)(int32_t)seed) * (1.0 / 2147483648.0);
}

static void point(int x, int z, int step, int sum, int neighbours) {
  const double r = next_random();
  const float displacement = (float)((r - 0.5) * step * roughness);
  const int16_t average = (int16_t)(sum / neighbours);
  map[x][z] = (int16_t)(average + (int32_t)lrint(displacement));
}

/* Each visit to a point draws one random number, so the order of passes and loops decides the
   landscape. At step 1 half is 0: a point averages only itself and a displacement of at most 0.5
   rounds to 0, so the heights stay but the seed moves on. */
static void generate(void) {
  for (int level = 7; level >= 1; --level) {
    const int step = 1 << (level - 1), half = step / 2;
    for (int z = 0; z <= Last; z += step)
      for (int x = half; x <= Last; x += step)
        point(x, z, step, (int16_t)(map[x - half][z] + map[x + half][z]), 2);
    for (int x = 0; x <= Last; x += step)
      for (int z = half; z <= Last; z += step)
        point(x, z, step, (int16_t)(map[x][z - half] + map[x][z + half]), 2);
    for (int x = half; x <= Last; x += step)
      for (int z = half; z <= Last; z += step)
        point(x, z, step,
              (int16_t)(map[x - half][z - half] + map[x - half][z + half] +
                        map[x + half][z - half] + map[x + half][z + half]),
              4);
  }
  /* The limit keeps colours in their ranges: sea index 32 - b / 2 reaches 63 at b = -63, and land
     index 127 - b falls to 64 at b = 63. */
  for (int x = 0; x < Side; ++x)
    for (int z = 0; z < Side; ++z)
      map[x][z] = map[x][z] > 63 ? 63 : map[x][z] < -63 ? -63 : map[x][z];
}

static void entry(int n, int r, int g, int b) {
  palette[n][0] = (uint8_t)r, palette[n][1] = (uint8_t)g, palette[n][2] = (uint8_t)b;
}

static void build_palette(void) {
  for (int n = 1; n <= 31; ++n) entry(n, n + 18, 49 - n, 48);
  entry(32, 14, 14, 62);
  for (int n = 33; n <= 63; ++n) entry(n, 0, 0, 94 - n);
  for (int n = 64; n <= 79; ++n) entry(n, 127 - n, 127 - n, 127 - n);
  for (int n = 80; n <= 95; ++n) entry(n, 54, 48, 127 - n);
  for (int n = 96; n <= 127; ++n) entry(n, 151 - n, 48, 127 - n);
}

enum Mode { Plain, Ridge, Skirt };

/* Bresenham, both ends included, the diagonal step at err = 0; a ridge point
 * hangs a skirt of depth rows below it, shaded down from fill. */
static void segment(int x1, int y1, int x2, int y2, uint8_t colour, enum Mode mode, uint8_t fill,
                    int depth) {
  int dx = x2 - x1, dy = y2 - y1, sx = 1, sy = 1;
  if (dx < 0) dx = -dx, sx = -1;
  if (dy < 0) dy = -dy, sy = -1;
  const int x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int err = 2 * minor - major, x = x1, y = y1;
  for (int i = 0; i <= major; ++i) {
    /* Only the right and the bottom need clipping, since the highest peak lies at row 80 - 63 =
       17; row 199 is left out too. */
    if (x < Width && y < Height - 1) {
      frame[y * Width + x] = mode == Skirt ? (uint8_t)(fill + i) : colour;
      /* With depth 6 and fill 117 the skirt colours the six rows below 117 to 122. Skirt mode ends
         the recursion there. */
      if (mode == Ridge) segment(x, y + 1, x, y + depth, 0, Skirt, fill, 0);
    }
    if (err < 0) {
      x += x_major ? sx : 0, y += x_major ? 0 : sy, err += 2 * minor;
    } else {
      x += sx, y += sy, err += 2 * minor - 2 * major;
    }
  }
}

static void draw(void) {
  for (int y = 0; y <= 84; ++y) {
    const uint8_t colour = (uint8_t)(y < 42 ? 1 : y <= 72 ? y - 41 : 31);
    for (int x = 0; x < Width; ++x) frame[y * Width + x] = colour;
  }
  const int depth = (int)lrint(6.0 * roughness);
  for (int z = 0; z < Last; ++z) {
    const int sea = 80 + z;
    for (int x = 0; x < Last; ++x) {
      const int b = map[x][z], c = map[x + 1][z];
      if (b <= 0 && c <= 0) {
        segment(3 * x, sea, 3 * x + 3, sea, (uint8_t)(32 - b / 2), Plain, 0, 0);
      } else {
        const uint8_t fill = (uint8_t)(127 - b);
        /* The edge is black where the point behind is lower, or in the farthest row; elsewhere it
           blends into the fill. */
        const uint8_t edge = z == 0 || map[x][z - 1] < b ? 0 : fill; /* smart edges */
        segment(3 * x, sea - b, 3 * x + 3, sea - c, edge, Ridge, fill, depth);
      }
    }
  }
}

static int write_png(const char* path) {
  FILE* file = fopen(path, "wb");
  if (!file) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    fclose(file);
    return 1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int n = 0; n < 256; ++n) {
    /* Adding 31 rounds to the nearest eight-bit value: 48 gives 12271 / 63 = 194, and 63 gives
       255. */
    colours[n].red = (png_byte)((palette[n][0] * 255 + 31) / 63);
    colours[n].green = (png_byte)((palette[n][1] * 255 + 31) / 63);
    colours[n].blue = (png_byte)((palette[n][2] * 255 + 31) / 63);
  }
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < Height; ++y) png_write_row(png, frame + y * Width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  /* Buffered bytes may fail to be written only at the close, so its result counts towards the exit
     status. */
  return fclose(file) != 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: render_yardstick OUT.png [SEED]\n");
    return 2;
  }
  seed = argc > 2 ? (uint32_t)strtoul(argv[2], NULL, 0) : 0;
  generate();
  build_palette();
  draw();
  return write_png(argv[1]);
}
