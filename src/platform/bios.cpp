#include "platform/bios.h"

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/machine_state.h"
#include "platform/memory.h"

namespace platform {
namespace {

// The colours a VGA loads on a mode set: the sixteen text colours, sixteen
// greys, then three blocks of 72 (bright, medium and dark) that each run 24
// hues at three saturations, and eight blacks.
DacTable MakeDefaultDac() {
  DacTable table{};
  auto set = [&table](int index, int red, int green, int blue) {
    const auto i = static_cast<std::size_t>(index) * 3;
    table[i] = static_cast<uint8_t>(red);
    table[i + 1] = static_cast<uint8_t>(green);
    table[i + 2] = static_cast<uint8_t>(blue);
  };
  for (int n = 0; n < 16; ++n) {
    const int low = (n & 8) ? 0x15 : 0;
    int red = ((n & 4) ? 0x2A : 0) + low;
    const int green = ((n & 2) ? 0x2A : 0) + low;
    const int blue = ((n & 1) ? 0x2A : 0) + low;
    if (n == 6) set(n, 0x2A, 0x15, 0x00);  // brown, not dark yellow
    else set(n, red, green, blue);
  }
  const int greys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                         0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (int n = 0; n < 16; ++n) set(16 + n, greys[n], greys[n], greys[n]);

  // For each block: the top intensity and the floor of each saturation level.
  struct Block {
    int top;
    int floors[3];
  };
  const Block blocks[3] = {
      {0x3F, {0x00, 0x1F, 0x2D}}, {0x1C, {0x00, 0x0E, 0x14}}, {0x10, {0x00, 0x08, 0x0B}}};
  int index = 32;
  for (const Block& block : blocks) {
    for (const int floor : block.floors) {
      // Five levels from the floor to the top; the hue wheel walks them up
      // and down one component at a time, starting at blue.
      int level[5];
      for (int k = 0; k < 5; ++k) level[k] = floor + (block.top - floor) * k / 4;
      for (int hue = 0; hue < 24; ++hue) {
        const int sector = hue / 4;
        const int step = hue % 4;
        const int up = level[step];
        const int down = level[4 - step];
        const int hi = level[4];
        const int lo = level[0];
        int r = lo, g = lo, b = lo;
        switch (sector) {
          case 0:
            r = up;
            g = lo;
            b = hi;
            break;  // blue to magenta
          case 1:
            r = hi;
            g = lo;
            b = down;
            break;  // magenta to red
          case 2:
            r = hi;
            g = up;
            b = lo;
            break;  // red to yellow
          case 3:
            r = down;
            g = hi;
            b = lo;
            break;  // yellow to green
          case 4:
            r = lo;
            g = hi;
            b = up;
            break;  // green to cyan
          default:
            r = lo;
            g = down;
            b = hi;
            break;  // cyan to blue
        }
        set(index++, r, g, b);
      }
    }
  }
  return table;  // 248..255 stay black
}

const DacTable default_dac = MakeDefaultDac();

void SetMode(uint8_t request) {
  const uint8_t mode = request & 0x7F;
  const bool keep_memory = (request & 0x80) != 0;
  if (mode != TextMode && mode != GraphicsMode) return;
  if (mode == GraphicsMode && Machine().adapter == Adapter::Cga) return;

  if (!keep_memory) {
    if (mode == TextMode) {
      Segment64K& text = TextMemory();
      for (std::size_t i = 0; i < text.bytes.size(); i += 2) {
        text.bytes[i] = ' ';
        text.bytes[i + 1] = 0x07;
      }
    } else {
      FrameMemory().bytes.fill(0);
    }
  }
  Pc.video = VideoState{};
  Pc.video.dac = default_dac;
  BiosData()[BiosVideoModeOffset] = mode;
  CurrentHost().VideoModeSet(mode);
}

}  // namespace

void Int10(Registers& r) {
  switch (r.ah()) {
    case 0x00: SetMode(r.al()); break;
    case 0x01: Pc.video.cursor.shape = r.cx; break;
    case 0x02:
      Pc.video.cursor.row = r.dh();
      Pc.video.cursor.column = r.dl();
      break;
    case 0x03:
      r.cx = Pc.video.cursor.shape;
      r.dx = Word(Pc.video.cursor.row, Pc.video.cursor.column);
      break;
    case 0x10:
      if (r.al() == 0x12 && r.esdx != nullptr) {
        for (uint16_t i = 0; i < r.cx; ++i) {
          const auto reg = static_cast<std::size_t>((r.bx + i) & 0xFF);
          for (std::size_t k = 0; k < 3; ++k) {
            Pc.video.dac[reg * 3 + k] = r.esdx[static_cast<std::size_t>(i) * 3 + k] & 0x3F;
          }
        }
      }
      break;
    default: break;
  }
}

void Int21(Registers& r) {
  if (r.ah() != 0x2C) return;
  const TimeOfDay t = Machine().fixed_clock ? *Machine().fixed_clock : CurrentHost().LocalTime();
  r.cx = Word(t.hours, t.minutes);
  r.dx = Word(t.seconds, t.hundredths);
}

uint8_t VideoMode() { return BiosData()[BiosVideoModeOffset]; }

const CursorState& Cursor() { return Pc.video.cursor; }

void SetCursorPosition(uint8_t column, uint8_t row) {
  Pc.video.cursor.column = column;
  Pc.video.cursor.row = row;
}

bool CursorVisible() { return (Pc.video.cursor.shape & CursorHiddenBit) == 0; }

const DacTable& Dac() { return Pc.video.dac; }
const DacTable& DefaultDac() { return default_dac; }

void ResetVideo() {
  ClearMachineMemory();
  SetMode(TextMode);
}

}  // namespace platform
