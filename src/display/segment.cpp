#include "display/segment.h"

#include "devices/vga.h"
#include "display/state.h"
#include "platform/memory.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace display {
namespace {

constexpr int16_t VisibleColumns = 320;
// The bottom row of the frame is never drawn: a point is shown only above it.
constexpr int16_t VisibleRows = 199;
constexpr int16_t LastDrawnRow = VisibleRows - 1;
constexpr std::ptrdiff_t RowBytes = platform::FrameWidth;

// PutPixel's own addressing, with the frame looked up once for a whole
// segment rather than once for every pixel of the innermost loop.
inline void Plot(uint8_t* frame, int16_t x, int16_t y, uint8_t colour) {
  frame[static_cast<uint16_t>(devices::Vga.RowOffset[static_cast<uint8_t>(y)] + x)] = colour;
}

inline bool Visible(int16_t x, int16_t y) { return x < VisibleColumns && y < VisibleRows; }

// The skirt below a visible ridge point (x, y): the walk of a Skirt segment
// from (x, y + 1) to (x, y + depth). For a depth of 1 or more and a point on
// the frame that walk goes straight down, one row a step, so it is written as
// a column, cut above the bottom row. Anything else takes the walk itself.
// The depths of the three roughness settings come in as Depth, so their
// columns are fixed runs of stores.
template <int Depth>
inline void HangSkirt(uint8_t* frame, int16_t x, int16_t y, int depth, uint8_t fill) {
  if constexpr (Depth > 0) depth = Depth;
  if (depth >= 1 && x >= 0 && y >= 0) {
    uint8_t* p = frame + devices::Vga.RowOffset[static_cast<uint8_t>(y + 1)] + x;
    if (y + depth <= LastDrawnRow) {
      for (int i = 0; i < depth; ++i) p[i * RowBytes] = static_cast<uint8_t>(fill + i);
    } else {
      for (int i = 0; i < LastDrawnRow - y; ++i) p[i * RowBytes] = static_cast<uint8_t>(fill + i);
    }
    return;
  }
  DrawSegment(x, static_cast<int16_t>(y + 1), x, static_cast<int16_t>(y + depth), fill, Skirt);
}

// Bresenham's integer walk, both end points included; at err = 0 it takes
// the diagonal step. Each mode (and each common skirt depth) is its own
// instance, so the innermost loop carries no test of either. FillColor and
// the depth cannot change while a segment is drawn: they are read once.
template <SegmentMode Mode, int Depth = 0>
void WalkSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int depth = 0) {
  uint8_t* const frame = platform::FrameMemory().data();
  const uint8_t fill = Display.FillColor;

  int dx = x2 - x1;
  int dy = y2 - y1;
  int sx = 1;
  int sy = 1;
  if (dx < 0) {
    dx = -dx;
    sx = -1;
  }
  if (dy < 0) {
    dy = -dy;
    sy = -1;
  }
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  const int straight_x = x_major ? sx : 0;
  const int straight_y = x_major ? 0 : sy;
  const int straight_increment = 2 * minor;
  const int diagonal_increment = 2 * minor - 2 * major;
  int err = 2 * minor - major;

  // The walk never leaves the box of its two end points, so x and y stay
  // within 16 bits.
  int x = x1;
  int y = y1;
  for (int i = 0; i <= major; ++i) {
    const auto px = static_cast<int16_t>(x);
    const auto py = static_cast<int16_t>(y);
    if (Visible(px, py)) {
      if constexpr (Mode == Skirt) {
        Plot(frame, px, py, static_cast<uint8_t>(fill + i));
      } else {
        Plot(frame, px, py, colour);
      }
      if constexpr (Mode == Ridge) HangSkirt<Depth>(frame, px, py, depth, fill);
    }
    if (err < 0) {
      x += straight_x;
      y += straight_y;
      err += straight_increment;
    } else {
      x += sx;
      y += sy;
      err += diagonal_increment;
    }
  }
}

void WalkRidge(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  const auto depth = static_cast<int16_t>(terrain::RoundHalfEven(6.0 * static_cast<double>(terrain::Terrain.Roughness)));
  switch (depth) {
    case 3:  // smooth
      WalkSegment<Ridge, 3>(x1, y1, x2, y2, colour);
      break;
    case 6:  // normal
      WalkSegment<Ridge, 6>(x1, y1, x2, y2, colour);
      break;
    case 12:  // rough
      WalkSegment<Ridge, 12>(x1, y1, x2, y2, colour);
      break;
    default:
      WalkSegment<Ridge>(x1, y1, x2, y2, colour, depth);
      break;
  }
}

}  // namespace

void DrawSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, SegmentMode mode) {
  switch (mode) {
    case Plain:
      WalkSegment<Plain>(x1, y1, x2, y2, colour);
      break;
    case Ridge:
      WalkRidge(x1, y1, x2, y2, colour);
      break;
    case Skirt:
      WalkSegment<Skirt>(x1, y1, x2, y2, colour);
      break;
  }
}

}  // namespace display
