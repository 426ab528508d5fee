// The colours of the landscape picture: black, a sky band, water by depth,
// land by height, and black above.
#pragma once

#include <array>
#include <cstdint>

namespace display {

// Fills Display.Palette (display/state.h).
void BuildPalette();

}  // namespace display
