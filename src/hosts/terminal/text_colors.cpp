/*
 * Turns a PC text attribute into what a terminal of a given colour depth can show. DepthForColors
 * picks the depth, and ColorsForAttribute then splits the attribute and fills in palette indices,
 * RGB values or just bold and reverse.
 */
#include "hosts/terminal/text_colors.h"

#include <array>

namespace hosts {
namespace {

// The default DAC behind the text attribute palette (6-bit levels 0, 21, 42,
// 63 as 00, 55, AA, FF), with colour 6 the VGA's brown rather than dark yellow.
constexpr std::array<uint32_t, 16> VgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

ColorDepth DepthForColors(int colors) {
  if (colors >= 0x1000000) return ColorDepth::Direct;
  if (colors >= 16) return ColorDepth::Sixteen;
  if (colors >= 8) return ColorDepth::Eight;
  return ColorDepth::Mono;
}

int TerminalColorIndex(int pc_color) {
  // Bits 1 and 3 stay while bits 0 and 2 trade places: PC colour 6 (0110) becomes 3 (0011).
  return (pc_color & 0b1010) | ((pc_color & 1) << 2) | ((pc_color & 4) >> 2);
}

uint32_t VgaTextRgb(int pc_color) { return VgaRgb[static_cast<std::size_t>(pc_color & 15)]; }

CellColors ColorsForAttribute(uint8_t attribute, ColorDepth depth) {
  const int text = attribute & 0x0F;
  // Bit 7 is blink, so backgrounds stop at 7. Attribute 0x9E is text 14 on background 1, blinking;
  // at depth Eight that gives foreground 3, background 4 and bold.
  const int back = (attribute >> 4) & 0x07;
  CellColors c;
  c.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColorDepth::Mono:
      c.bold = text >= 8;
      c.reverse = back != 0;
      break;
    case ColorDepth::Eight:
      c.foreground = TerminalColorIndex(text & 7);
      c.background = TerminalColorIndex(back);
      c.bold = text >= 8;
      break;
    case ColorDepth::Sixteen:
      c.foreground = TerminalColorIndex(text);
      c.background = TerminalColorIndex(back);
      break;
    case ColorDepth::Direct:
      c.foreground = static_cast<int>(VgaRgb[static_cast<std::size_t>(text)]);
      c.background = static_cast<int>(VgaRgb[static_cast<std::size_t>(back)]);
      break;
  }
  return c;
}

}  // namespace hosts
