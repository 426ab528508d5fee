#include "devices/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/bios.h"

namespace devices {

void InitVga() {
  for (std::size_t y = 0; y < Vga.RowOffset.size(); ++y)
    Vga.RowOffset[y] = static_cast<uint16_t>(y * 320);
}

void SetVideoMode(uint8_t mode) {
  platform::Registers r;
  r.ax = mode;
  platform::Int10(r);
}

void LoadPalette(const uint8_t* table) {
  platform::Registers r;
  r.ax = 0x1012;
  r.bx = 0;
  r.cx = 256;
  r.esdx = table;
  platform::Int10(r);
}

void DrawHLine(int16_t x, int16_t y, int16_t lastX, uint8_t colour) {
  int count = lastX - x + 1;
  std::size_t start = static_cast<uint16_t>(Vga.RowOffset[static_cast<uint8_t>(y)] + x);
  platform::Segment64K& frame = platform::FrameMemory();
  // A run that passes the end of the segment goes on at its start, as a
  // string store with a 16-bit index does.
  while (count > 0) {
    const auto run = std::min(static_cast<std::size_t>(count), frame.bytes.size() - start);
    std::memset(frame.data() + start, colour, run);
    count -= static_cast<int>(run);
    start = 0;
  }
}

}  // namespace devices
