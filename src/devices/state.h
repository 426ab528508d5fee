// The device layer's state: what the VGA access layer keeps (the speaker
// sweep keeps nothing). One record per thread that runs a program, its
// start values written here once.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace devices {

struct VgaState {
  // The frame, A000h:0000h, through which whole pictures are copied.
  platform::FarPointer VideoMemory{platform::GraphicsSegment, 0};

  // RowOffset[y] = y * 320 once InitVga has run. Rows 0..199 are the frame's;
  // the table runs on to 255, so that any row a caller passes (taken modulo
  // 256) finds an offset and the write stays inside the frame's segment.
  std::array<uint16_t, 256> RowOffset{};

  bool operator==(const VgaState&) const = default;
};

extern thread_local constinit VgaState Vga;

}  // namespace devices
