#include "platform/memory.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

Segment64K text_memory;
Segment64K frame_memory;
Segment64K bios_data;
Segment64K open_bus;

}  // namespace

Segment64K& TextMemory() { return text_memory; }
Segment64K& FrameMemory() { return frame_memory; }
Segment64K& BiosData() { return bios_data; }

Segment64K& SegmentAt(uint16_t segment) {
  switch (segment) {
    case TextSegment: return text_memory;
    case GraphicsSegment: return frame_memory;
    case BiosDataSegment: return bios_data;
    default:
      open_bus.bytes.fill(0xFF);
      return open_bus;
  }
}

// Both copies go in at most two runs: up to the end of the segment, then on
// from its start.
void CopyToSegment(FarPointer destination, const uint8_t* source, std::size_t count) {
  Segment64K& segment = SegmentAt(destination.segment);
  std::size_t offset = destination.offset;
  while (count > 0) {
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

void ClearMachineMemory() {
  text_memory.bytes.fill(0);
  frame_memory.bytes.fill(0);
  bios_data.bytes.fill(0);
}

}  // namespace platform
