// The scene renderer: the oblique view of the height map in mode 13h, and the
// cached copy of the last picture.
#pragma once

#include <cstdint>

namespace display {

inline constexpr uint8_t NoEdges = 0;
inline constexpr uint8_t BlackEdges = 1;
inline constexpr uint8_t SmartEdges = 2;

inline constexpr uint32_t ImageBytes = 64'000;

// Switches to mode 13h, loads Palette, and draws the landscape, or copies
// the cached picture back while ImageValid holds (display/state.h).
void DrawLandscape();

}  // namespace display
