/*
 * Fits a centred 4:3 picture into an output area, finds whole-number prescale factors that cover
 * it, and turns pointer movement into driver units. MouseScaler keeps a remainder per axis between
 * calls, so slow movement adds up instead of being rounded away.
 */
#include "hosts/window/picture_area.h"

#include <algorithm>

namespace hosts {
namespace {

constexpr int64_t DriverWidth = 640;
constexpr int64_t DriverHeight = 200;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Division truncates towards zero, so inexact negative quotients step down: -1 / 4 gives -1,
  // leaving MoveAxis a carry of 3. The carry thus stays within 0 to denominator - 1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Scales one axis, carrying the remainder; a new scale starts afresh.
int MoveAxis(int points, int64_t numerator_per_point, int64_t denominator, int64_t& carry,
             int64_t& last_denominator) {
  if (denominator <= 0) return 0;
  if (denominator != last_denominator) {
    // The old remainder counts parts of another denominator and means nothing in the new one.
    carry = 0;
    last_denominator = denominator;
  }
  carry += points * numerator_per_point;
  const int64_t units = FloorDiv(carry, denominator);
  carry -= units * denominator;
  return static_cast<int>(units);
}

}  // namespace

Rect PictureArea(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  Rect r;
  if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) {
    r.h = h;
    // Rounds to the nearest pixel: a height of 200 gives 801 / 3 = 267.
    r.w = std::min(w, static_cast<int>((static_cast<int64_t>(h) * 4 + 1) / 3));
  } else {
    r.w = w;
    r.h = std::min(h, static_cast<int>((static_cast<int64_t>(w) * 3 + 2) / 4));
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

Prescale PrescaleFactors(int source_width, int source_height, const Rect& area) {
  Prescale p;
  // Rounds up, so the prescaled source is never narrower than the area: 640 into 1000 gives 2.
  if (source_width > 0) p.x = std::max(1, (area.w + source_width - 1) / source_width);
  if (source_height > 0) p.y = std::max(1, (area.h + source_height - 1) / source_height);
  return p;
}

std::pair<int, int> MouseScaler::Move(int dx, int dy, const Rect& area, int output_width,
                                      int output_height, int window_width, int window_height) {
  // units = points x (pixels per point) x (units per picture pixel)
  //       = points x 640 x output_width / (window_width x area.w)
  const int x = MoveAxis(dx, DriverWidth * output_width,
                         static_cast<int64_t>(window_width) * area.w, carry_x_, denominator_x_);
  const int y = MoveAxis(dy, DriverHeight * output_height,
                         static_cast<int64_t>(window_height) * area.h, carry_y_, denominator_y_);
  return {x, y};
}

}  // namespace hosts
