#include "hosts/window/window_size.h"

#include <algorithm>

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
  if (fit.w > 0 && fit.h > 0) size = {fit.w, fit.h};
  return size;
}

WindowSize LargestWindowSize(const std::vector<WindowSize>& screens) {
  WindowSize largest;
  for (const WindowSize& s : screens) {
    largest.width = std::max(largest.width, s.width);
    largest.height = std::max(largest.height, s.height);
  }
  if (largest.width <= 0 || largest.height <= 0) return LargeScreen;
  return largest;
}

}  // namespace hosts
