// The colours of a text-mode attribute on a terminal. The PC numbers its 16
// colours with blue in bit 0 and red in bit 2; terminals (ANSI, xterm) put
// red in bit 0 and blue in bit 2, so the indices are mirrored. Terminals with
// 8 colours show the bright half as bold; with 16 or 256 we use their own
// first 16 palette entries; with direct colour, the VGA's exact RGB.
#pragma once

#include <cstdint>

namespace hosts {

enum class ColorDepth : uint8_t {
  Mono,  // no colours: bright text is bold, any background but black reversed
  Eight,
  Sixteen,  // 16 or 256 colours
  Direct,   // 24-bit RGB colour numbers
};

// The depth that a terminal with this many colours (ncurses' COLORS) gives.
ColorDepth DepthForColors(int colors);

struct CellColors {
  int foreground = 0;  // a palette index, or 0xRRGGBB when Direct
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// Attribute bits: 0-3 text colour, 4-6 background, 7 blink.
CellColors ColorsForAttribute(uint8_t attribute, ColorDepth depth);

// The terminal's palette index of a PC colour 0..15.
int TerminalColorIndex(int pc_color);

// The VGA's RGB of a PC text colour 0..15, as 0xRRGGBB.
uint32_t VgaTextRgb(int pc_color);

}  // namespace hosts
