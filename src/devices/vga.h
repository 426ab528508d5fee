// The lowest graphics layer: video mode switches, the DAC palette load, and
// pixel and horizontal-run primitives in the 320 x 200 x 256 mode.
#pragma once

#include <array>
#include <cstdint>

#include "devices/state.h"
#include "platform/memory.h"

namespace devices {

void InitVga();  // fills RowOffset

void SetVideoMode(uint8_t mode);  // BIOS int 10h, AH = 0

// Loads all 256 DAC registers from a table of 256 red, green, blue triples.
void LoadPalette(const uint8_t* table);

// No clipping: the caller keeps 0 <= x <= 319 and 0 <= y <= 199.
inline void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  platform::FrameMemory()[static_cast<uint16_t>(Vga.RowOffset[static_cast<uint8_t>(y)] + x)] =
      colour;
}

// Pixels x..lastX of row y, as one block fill. No clipping.
void DrawHLine(int16_t x, int16_t y, int16_t lastX, uint8_t colour);

}  // namespace devices
