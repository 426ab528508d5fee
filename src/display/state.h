// The landscape display's state: the palette, the edge style, the cached
// picture and the fill colour of the segment being drawn. One record per
// thread that runs a program, its start values written here once.
#pragma once

#include <array>
#include <cstdint>

#include "display/scene.h"

namespace display {

struct DisplayState {
  // 256 entries of red, green, blue, each 0..63; entry n at byte 3n. All
  // black until BuildPalette runs.
  std::array<uint8_t, 768> Palette{};

  uint8_t EdgeMode = SmartEdges;
  uint8_t* ImageBuffer = nullptr;  // 64,000 bytes laid out like the frame; obtained at start-up
  bool ImageValid = false;         // the buffer holds the current landscape's picture

  // The base palette index of the land segment being drawn: written by the
  // renderer, read by the segment drawer.
  uint8_t FillColor = 0;

  bool operator==(const DisplayState&) const = default;
};

extern thread_local constinit DisplayState Display;

}  // namespace display
