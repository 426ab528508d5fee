// The BIOS, DOS and mouse-driver services the program calls, through the
// registers it would load on a PC. Only the functions the program uses exist;
// any other function leaves the registers as they were.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  const uint8_t* esdx = nullptr;  // the buffer the program passes in ES:DX

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
};

inline uint16_t Word(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

// Video services.
//   AH=00h set mode AL (3 or 13h; bit 7 of AL keeps memory): clears display
//          memory, loads the default colours, resets the cursor.
//   AH=01h set cursor shape CX (CH start line, bit 5 hides; CL end line).
//   AH=02h set cursor position DH row, DL column (0-based, page 0).
//   AH=03h read cursor: CX shape, DH row, DL column.
//   AX=1012h set CX DAC registers from BX with the triples at ES:DX.
void Int10(Registers& r);

// DOS. AH=2Ch time of day: CH hours, CL minutes, DH seconds, DL hundredths.
void Int21(Registers& r);

// Mouse driver.
//   AX=0 reset: AX=FFFFh and BX=2 when a mouse is there, AX=0 when not.
//   AX=3 position and buttons: BX buttons, CX x, DX y.
//   AX=4 set position CX, DX.
//   AX=6 release data of button BX: AX buttons now down, BX releases since the
//        last such query (then zero), CX, DX position at the last release.
// Without a mouse driver the registers come back unchanged (but for function 0).
void Int33(Registers& r);

// Video state the BIOS keeps.
inline constexpr uint8_t TextMode = 3;
inline constexpr uint8_t GraphicsMode = 0x13;
inline constexpr uint16_t NormalCursorShape = 0x0607;
inline constexpr uint16_t CursorHiddenBit = 0x2000;

uint8_t VideoMode();  // the BIOS data-area byte 0040:0049
struct CursorState {
  uint8_t row;     // 0-based
  uint8_t column;  // 0-based
  uint16_t shape;  // start line in the high byte, end line in the low
};
const CursorState& Cursor();
void SetCursorPosition(uint8_t column, uint8_t row);  // 0-based; the console layer's cursor
bool CursorVisible();

// The DAC: 256 registers of three 6-bit intensities (red, green, blue).
using DacTable = std::array<uint8_t, 768>;
const DacTable& Dac();
const DacTable& DefaultDac();  // what a mode set loads

// Power-on video state: mode 3, memory cleared.
void ResetVideo();

}  // namespace platform
