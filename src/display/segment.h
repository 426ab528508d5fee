// The segment and column drawer: one Bresenham line, point by point, with a
// shaded skirt below every point in ridge mode.
#pragma once

#include <cstdint>

namespace display {

enum SegmentMode : uint8_t {
  Plain = 0,  // every point in the colour
  Ridge = 1,  // every point in the colour, with a skirt below
  Skirt = 2,  // point i in FillColor + i (display/state.h)
};

void DrawSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, SegmentMode mode);

}  // namespace display
