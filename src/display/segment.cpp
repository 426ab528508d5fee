#include "display/segment.h"

#include "devices/vga.h"
#include "platform/memory.h"
#include "terrain/generator.h"
#include "terrain/random.h"

namespace display {

uint8_t FillColor = 0;

namespace {

constexpr int16_t VisibleColumns = 320;
// The bottom row of the frame is never drawn: a point is shown only above it.
constexpr int16_t VisibleRows = 199;
constexpr std::ptrdiff_t RowBytes = platform::FrameWidth;

// PutPixel's own addressing, with the frame looked up once for a whole
// segment rather than once for every pixel of the innermost loop.
inline void Plot(uint8_t* frame, int16_t x, int16_t y, uint8_t colour) {
  frame[static_cast<uint16_t>(devices::RowOffset[static_cast<uint8_t>(y)] + x)] = colour;
}

inline bool Visible(int16_t x, int16_t y) { return x < VisibleColumns && y < VisibleRows; }

// The skirt below a visible ridge point (x, y): the walk of a Skirt segment
// from (x, y + 1) to (x, y + depth). For the depths of a drawing (1 or more)
// and a point on the frame that walk goes straight down, one row a step, so
// it is written as a column: the rows it keeps are those above the bottom
// row. Anything else takes the walk itself.
inline void HangSkirt(uint8_t* frame, int16_t x, int16_t y, int16_t depth) {
  if (depth >= 1 && x >= 0 && y >= 0) {
    const int rows = depth < VisibleRows - 1 - y ? depth : VisibleRows - 1 - y;
    uint8_t* p = frame + devices::RowOffset[static_cast<uint8_t>(y + 1)] + x;
    const uint8_t base = FillColor;
    for (int i = 0; i < rows; ++i, p += RowBytes) *p = static_cast<uint8_t>(base + i);
    return;
  }
  DrawSegment(x, static_cast<int16_t>(y + 1), x, static_cast<int16_t>(y + depth), FillColor, Skirt);
}

// Bresenham's integer walk, both end points included; at err = 0 it takes
// the diagonal step. Each mode is its own instance, so the innermost loop
// carries no test of the mode.
template <SegmentMode Mode>
void WalkSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  int16_t depth = 0;
  if constexpr (Mode == Ridge) depth = static_cast<int16_t>(terrain::RoundHalfEven(6.0 * static_cast<double>(terrain::Roughness)));
  uint8_t* const frame = platform::FrameMemory().data();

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

  int16_t x = x1;
  int16_t y = y1;
  for (int i = 0; i <= major; ++i) {
    if (Visible(x, y)) {
      if constexpr (Mode == Skirt) {
        Plot(frame, x, y, static_cast<uint8_t>(FillColor + i));
      } else {
        Plot(frame, x, y, colour);
      }
      if constexpr (Mode == Ridge) HangSkirt(frame, x, y, depth);
    }
    if (err < 0) {
      x = static_cast<int16_t>(x + straight_x);
      y = static_cast<int16_t>(y + straight_y);
      err += straight_increment;
    } else {
      x = static_cast<int16_t>(x + sx);
      y = static_cast<int16_t>(y + sy);
      err += diagonal_increment;
    }
  }
}

}  // namespace

void DrawSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, SegmentMode mode) {
  switch (mode) {
    case Plain:
      WalkSegment<Plain>(x1, y1, x2, y2, colour);
      break;
    case Ridge:
      WalkSegment<Ridge>(x1, y1, x2, y2, colour);
      break;
    case Skirt:
      WalkSegment<Skirt>(x1, y1, x2, y2, colour);
      break;
  }
}

}  // namespace display
