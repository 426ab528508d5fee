// The landscape's drawing, written once over where its pixels go: the frame,
// as the program draws, or anything else that takes the same stores in the
// same order (the drawing benchmark records them, to time their replay as
// the drawing's floor). A Pixels type has
//   void Store(std::size_t offset, uint8_t colour);  // one pixel of the frame
//   void Row(int16_t y, uint8_t colour);             // all 320 pixels of row y
// The program's own, FramePixels, is the only one the program uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devices/vga.h"
#include "display/segment.h"
#include "display/state.h"
#include "platform/memory.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace display::drawing {

struct FramePixels {
  uint8_t* frame;
  void Store(std::size_t offset, uint8_t colour) { frame[offset] = colour; }
  void Row(int16_t y, uint8_t colour) { devices::DrawHLine(0, y, LastColumn, colour); }

  static constexpr int16_t LastColumn = 319;
};

inline FramePixels Frame() { return FramePixels{platform::FrameMemory().data()}; }

constexpr int16_t VisibleColumns = 320;
// The bottom row of the frame is never drawn: a point is shown only above it.
constexpr int16_t VisibleRows = 199;
constexpr int16_t LastDrawnRow = VisibleRows - 1;
constexpr std::size_t RowBytes = platform::FrameWidth;

// PutPixel's own addressing.
template <typename Pixels>
inline void Plot(Pixels& pixels, int16_t x, int16_t y, uint8_t colour) {
  pixels.Store(static_cast<uint16_t>(devices::Vga.RowOffset[static_cast<uint8_t>(y)] + x), colour);
}

inline bool Visible(int16_t x, int16_t y) { return x < VisibleColumns && y < VisibleRows; }

template <typename Pixels, SegmentMode Mode, int Depth = 0>
void WalkSegment(Pixels& pixels, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                 int depth = 0);

// The skirt below a visible ridge point (x, y): the walk of a Skirt segment
// from (x, y + 1) to (x, y + depth). For a depth of 1 or more and a point on
// the frame that walk goes straight down, one row a step, so it is written as
// a column, cut above the bottom row. Anything else takes the walk itself.
// The depths of the three roughness settings come in as Depth, so their
// columns are fixed runs of stores.
template <typename Pixels, int Depth>
inline void HangSkirt(Pixels& pixels, int16_t x, int16_t y, int depth, uint8_t fill) {
  if constexpr (Depth > 0) depth = Depth;
  if (depth >= 1 && x >= 0 && y >= 0) {
    const std::size_t top =
        devices::Vga.RowOffset[static_cast<uint8_t>(y + 1)] + static_cast<std::size_t>(x);
    const int rows = y + depth <= LastDrawnRow ? depth : LastDrawnRow - y;
    for (int i = 0; i < rows; ++i)
      pixels.Store(top + static_cast<std::size_t>(i) * RowBytes, static_cast<uint8_t>(fill + i));
    return;
  }
  WalkSegment<Pixels, Skirt>(pixels, x, static_cast<int16_t>(y + 1), x,
                             static_cast<int16_t>(y + depth), fill);
}

// Bresenham's integer walk, both end points included; at err = 0 it takes
// the diagonal step. Each mode (and each common skirt depth) is its own
// instance, so the innermost loop carries no test of either. FillColor and
// the depth cannot change while a segment is drawn: they are read once.
template <typename Pixels, SegmentMode Mode, int Depth>
void WalkSegment(Pixels& pixels, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour,
                 int depth) {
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
        Plot(pixels, px, py, static_cast<uint8_t>(fill + i));
      } else {
        Plot(pixels, px, py, colour);
      }
      if constexpr (Mode == Ridge) HangSkirt<Pixels, Depth>(pixels, px, py, depth, fill);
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

// The skirt depth of a ridge, from Roughness: 3, 6 and 12 for the three
// settings.
inline int SkirtDepth() {
  return static_cast<int16_t>(
      terrain::RoundHalfEven(6.0 * static_cast<double>(terrain::Terrain.Roughness)));
}

// Calls draw with the skirt depth as a template argument where it is one of
// the three settings' (their skirts are fixed runs of stores), as an
// argument otherwise.
template <typename Draw>
inline void WithSkirtDepth(int depth, Draw draw) {
  switch (depth) {
    case 3: draw.template operator()<3>(depth); break;    // smooth
    case 6: draw.template operator()<6>(depth); break;    // normal
    case 12: draw.template operator()<12>(depth); break;  // rough
    default: draw.template operator()<0>(depth); break;
  }
}

constexpr int16_t SeaRow =
    80;  // sea level on the far depth line; each line nearer is one row lower
constexpr int16_t ColumnsPerPoint = 3;
constexpr int DepthLines = terrain::MapSize - 1;  // the near edge z = 128 is never drawn
constexpr int SegmentsPerLine = terrain::MapSize - 1;

// Rows 0..41 the top colour, 42..72 a ramp through the band, 73..84 the
// horizon colour; the rows below are left to the terrain.
template <typename Pixels>
void DrawSky(Pixels& pixels) {
  for (int16_t y = 0; y <= 84; ++y)
    pixels.Row(y, static_cast<uint8_t>(y < 42 ? 1 : y <= 72 ? y - 41 : 31));
}

inline uint8_t EdgeColour(int x, int z, int16_t left_height) {
  switch (Display.EdgeMode) {
    case BlackEdges: return 0;
    case SmartEdges: {
      // A ridge is outlined where the ground just behind it lies lower, and
      // along the whole far edge, where nothing lies behind.
      if (z == 0) return 0;
      const int16_t behind =
          terrain::Terrain.HeightMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(z - 1)];
      return behind < left_height ? 0 : Display.FillColor;
    }
    default: return Display.FillColor;
  }
}

// Far to near and left to right: nearer lines cover farther ones, and each
// segment's first point covers the last point of the one before it. A
// segment whose left end lies past the last column has no point on the
// frame, so only its fill colour is set, as drawing it would.
template <typename Pixels, int Depth>
void DrawTerrain(Pixels& pixels, int depth) {
  for (int z = 0; z < DepthLines; ++z) {
    const auto sea_row = static_cast<int16_t>(SeaRow + z);
    for (int x = 0; x < SegmentsPerLine; ++x) {
      const int16_t b =
          terrain::Terrain.HeightMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      const int16_t c =
          terrain::Terrain.HeightMap[static_cast<std::size_t>(x + 1)][static_cast<std::size_t>(z)];
      const auto left = static_cast<int16_t>(ColumnsPerPoint * x);
      const auto right = static_cast<int16_t>(left + ColumnsPerPoint);
      const bool seen = left < VisibleColumns;
      if (b <= terrain::SeaLevel && c <= terrain::SeaLevel) {
        // Flat at sea level, shaded by the depth of the left end alone.
        if (seen)
          WalkSegment<Pixels, Plain>(pixels, left, sea_row, right, sea_row,
                                     static_cast<uint8_t>(32 - b / 2));
      } else {
        Display.FillColor = static_cast<uint8_t>(127 - b);
        if (!seen) continue;
        const uint8_t edge = EdgeColour(x, z, b);
        WalkSegment<Pixels, Ridge, Depth>(pixels, left, static_cast<int16_t>(sea_row - b), right,
                                          static_cast<int16_t>(sea_row - c), edge, depth);
      }
    }
  }
}

// The sky, then the terrain; what DrawLandscape draws when no picture is cached.
template <typename Pixels>
void DrawPicture(Pixels& pixels) {
  DrawSky(pixels);
  WithSkirtDepth(SkirtDepth(),
                 [&pixels]<int Depth>(int depth) { DrawTerrain<Pixels, Depth>(pixels, depth); });
}

}  // namespace display::drawing
