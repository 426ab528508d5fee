// The colours of the landscape picture: black, a sky band, water by depth,
// land by height, and black above.
#pragma once

#include <array>
#include <cstdint>

namespace display {

// 256 entries of red, green, blue, each 0..63; entry n at byte 3n.
extern std::array<uint8_t, 768> Palette;

void BuildPalette();

// All entries black, as the table is before BuildPalette runs.
void ResetPaletteState();

}  // namespace display
