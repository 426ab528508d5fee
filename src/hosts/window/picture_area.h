// Where the picture goes in the window, and how the pointer's movement there
// becomes the mouse driver's. Both screen modes fill the same 4:3 area, the
// shape of a monitor of the time, centred and letter-boxed in a window of any
// shape; the scaling is sharp: a whole-number nearest-neighbour enlargement,
// then a smooth fit for the last fraction, so no pixel's edge is blurred over
// more than one output pixel and no pixel is doubled unevenly.
#pragma once

#include <cstdint>
#include <utility>

namespace hosts {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The 4:3 area in an output of this many pixels.
Rect PictureArea(int output_width, int output_height);

// How many times each axis of a source is enlarged by whole pixels before
// the smooth fit into the area: the fewest that reach the area's size. The
// fit then shrinks by less than half, so an edge between two pixels falls
// within one output pixel, which takes the blend of the two.
struct Prescale {
  int x = 1, y = 1;
  bool operator==(const Prescale&) const = default;
};
Prescale PrescaleFactors(int source_width, int source_height, const Rect& area);

// Moving the pointer across the picture's width moves the driver 640 units,
// down its height 200 units, whatever the window's size and its pixel
// density. Fractions are carried over, so slow movements add up exactly.
class MouseScaler {
 public:
  // The pointer moved this many window points. The area is in output pixels;
  // the output has output_width x output_height pixels for the window's
  // window_width x window_height points (more pixels than points on a HiDPI
  // screen). Returns the driver's movement.
  std::pair<int, int> Move(int dx_points, int dy_points, const Rect& area, int output_width,
                           int output_height, int window_width, int window_height);

 private:
  int64_t carry_x_ = 0, carry_y_ = 0;
  int64_t denominator_x_ = 0, denominator_y_ = 0;
};

}  // namespace hosts
