/*
 * Chooses the window's opening size and its upper limit by arithmetic alone, with no state kept.
 * Both opening sizes are returned unchanged when they fit or the usable area is unknown, and are
 * otherwise shrunk into nine tenths of that area.
 */
#include "hosts/window/window_size.h"

#include <algorithm>
#include <cstdint>

#include "hosts/window/picture_area.h"

namespace hosts {
namespace {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 960;
constexpr int ScaleUnitWidth = 640;
constexpr int ScaleUnitHeight = 480;
constexpr WindowSize LargeScreen{3840, 2160};

}  // namespace

WindowSize InitialWindowSize(int scale, WindowSize usable) {
  WindowSize size = scale > 0 ? WindowSize{ScaleUnitWidth * scale, ScaleUnitHeight * scale}
                              : WindowSize{DefaultWidth, DefaultHeight};
  if (usable.width <= 0 || usable.height <= 0) return size;
  if (size.width <= usable.width && size.height <= usable.height) return size;
  const Rect fit = PictureArea(usable.width * 9 / 10, usable.height * 9 / 10);
  // A tiny usable area can leave no room after the rounding down; the unshrunk size then stands.
  if (fit.w > 0 && fit.h > 0) size = {fit.w, fit.h};
  return size;
}

WindowSize AskedWindowSize(WindowSize asked, WindowSize usable) {
  if (usable.width <= 0 || usable.height <= 0) return asked;
  if (asked.width <= usable.width && asked.height <= usable.height) return asked;
  // Into the room the scales are fitted to, in its own shape.
  const int64_t room_width = usable.width * 9 / 10, room_height = usable.height * 9 / 10;
  const int64_t width = asked.width, height = asked.height;
  WindowSize fitted;
  // Compares the two shapes by cross-multiplying, without division. Asked 2000 x 1000 with room
  // for 900 x 900, 1800000 > 900000, so width is the limit: 900 x 450.
  if (width * room_height <= height * room_width) {
    fitted = {static_cast<int>(width * room_height / height), static_cast<int>(room_height)};
  } else {
    fitted = {static_cast<int>(room_width), static_cast<int>(height * room_width / width)};
  }
  // A very flat or narrow shape can round down to zero on one side.
  return {std::max(fitted.width, 1), std::max(fitted.height, 1)};
}

WindowSize LargestWindowSize(const std::vector<WindowSize>& screens) {
  WindowSize largest;
  for (const WindowSize& s : screens) {
    // Each way on its own: 1920 x 1080 beside 1080 x 1920 gives 1920 x 1920.
    largest.width = std::max(largest.width, s.width);
    largest.height = std::max(largest.height, s.height);
  }
  if (largest.width <= 0 || largest.height <= 0) return LargeScreen;
  return largest;
}

}  // namespace hosts
