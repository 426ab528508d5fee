// Machine memory: the parts of the PC's address space the program touches.
//
// Every segment is a whole 64 KiB array and every offset is 16 bits wide, as on
// the PC, so an offset can never reach outside its segment: a stray pixel or
// cell write of the program lands somewhere in its own segment and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

struct Segment64K {
  std::array<uint8_t, 65536> bytes{};

  uint8_t& operator[](uint16_t offset) { return bytes[offset]; }
  uint8_t operator[](uint16_t offset) const { return bytes[offset]; }
  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
};

inline constexpr uint16_t BiosDataSegment = 0x0040;
inline constexpr uint16_t GraphicsSegment = 0xA000;
inline constexpr uint16_t TextSegment = 0xB800;

inline constexpr uint16_t BiosVideoModeOffset = 0x0049;  // 0040:0049, the current video mode

inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr int TextCells = TextColumns * TextRows;
inline constexpr std::size_t TextScreenBytes = TextCells * 2;  // character, attribute
inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 200;
inline constexpr std::size_t FrameBytes = FrameWidth * FrameHeight;

// The memory of the PC that runs on this thread: every thread that runs a
// program has a machine of its own. All zero at power-on, so it takes no
// room in the executable.
struct MachineMemory {
  Segment64K text;       // B800h
  Segment64K frame;      // A000h
  Segment64K bios_data;  // 0040h
  Segment64K open_bus;   // what an unmapped segment reads
};
extern thread_local constinit MachineMemory Memory;

// The colour text screen (B800h) and the mode-13h frame (A000h).
inline Segment64K& TextMemory() { return Memory.text; }
inline Segment64K& FrameMemory() { return Memory.frame; }
inline Segment64K& BiosData() { return Memory.bios_data; }

// The segment at a real-mode segment address. Segments the machine does not
// map read as FFh and swallow writes, as open bus would.
Segment64K& SegmentAt(uint16_t segment);

// A real-mode far address.
struct FarPointer {
  uint16_t segment;
  uint16_t offset;
  bool operator==(const FarPointer&) const = default;
};

// Copies count bytes between machine memory and ordinary memory. Offsets wrap
// within the segment, as a string move with a 16-bit index does.
void CopyToSegment(FarPointer destination, const uint8_t* source, std::size_t count);
void CopyFromSegment(uint8_t* destination, FarPointer source, std::size_t count);

// Power-on contents: all mapped memory zero.
void ClearMachineMemory();

}  // namespace platform
