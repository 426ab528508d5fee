/*
 * Maps segment numbers to the calling thread's memory blocks and copies bytes in and out, wrapping
 * at a segment's end.
 */
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"

namespace platform {

thread_local constinit MachineMemory Memory;

Segment64K& SegmentAt(uint16_t segment) {
  switch (segment) {
    case TextSegment: return Memory.text;
    case GraphicsSegment: return Memory.frame;
    case BiosDataSegment: return Memory.bios_data;
    // Refilled on every lookup, so bytes written to an unmapped segment are never read back.
    default: Memory.open_bus.bytes.fill(0xFF); return Memory.open_bus;
  }
}

// Both copies go in at most two runs: up to the end of the segment, then on
// from its start.
void CopyToSegment(FarPointer destination, const uint8_t* source, std::size_t count) {
  // Told before the first byte changes, while the old screen can still be captured.
  if (destination.segment == TextSegment) CurrentHost().TextScreenCopying();
  Segment64K& segment = SegmentAt(destination.segment);
  std::size_t offset = destination.offset;
  while (count > 0) {
    // From offset 0xFFF0, 32 bytes go as 16 up to the end and 16 from offset 0.
    const std::size_t run = std::min(count, segment.bytes.size() - offset);
    std::memcpy(segment.data() + offset, source, run);
    source += run;
    count -= run;
    offset = 0;
  }
}

void CopyFromSegment(uint8_t* destination, FarPointer source, std::size_t count) {
  const Segment64K& segment = SegmentAt(source.segment);
  std::size_t offset = source.offset;
  while (count > 0) {
    const std::size_t run = std::min(count, segment.bytes.size() - offset);
    std::memcpy(destination, segment.data() + offset, run);
    destination += run;
    count -= run;
    offset = 0;
  }
}

// ResetVideo sets the text mode after this, which fills the text memory with blanks.
void ClearMachineMemory() { Memory = MachineMemory{}; }

}  // namespace platform
