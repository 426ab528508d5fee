// The lowest graphics layer: video mode switches, the DAC palette load, and
// pixel and horizontal-run primitives in the 320 x 200 x 256 mode.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace devices {

// The frame, A000h:0000h, through which whole pictures are copied.
extern platform::FarPointer VideoMemory;

// RowOffset[y] = y * 320. Rows 0..199 are the frame's; the table runs on to
// 255, so that any row a caller passes (taken modulo 256) finds an offset and
// the write stays inside the frame's segment.
extern std::array<uint16_t, 256> RowOffset;

void InitVga();

void SetVideoMode(uint8_t mode);  // BIOS int 10h, AH = 0

// Loads all 256 DAC registers from a table of 256 red, green, blue triples.
void LoadPalette(const uint8_t* table);

// No clipping: the caller keeps 0 <= x <= 319 and 0 <= y <= 199.
inline void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  platform::FrameMemory()[static_cast<uint16_t>(RowOffset[static_cast<uint8_t>(y)] + x)] = colour;
}

// Pixels x..lastX of row y, as one block fill. No clipping.
void DrawHLine(int16_t x, int16_t y, int16_t lastX, uint8_t colour);

}  // namespace devices
