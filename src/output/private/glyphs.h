// The VGA's 8 x 16 character glyphs in code page 437 order, made at build time
// from the console font of Debian's console-data package. A glyph's row is a
// byte, the leftmost dot in its top bit.
#pragma once

#include <array>
#include <cstdint>

namespace output {

inline constexpr int GlyphHeight = 16;
inline constexpr int CellWidth = 9;  // the VGA shows each 8-dot glyph in a 9-dot cell

using Glyph = std::array<uint8_t, GlyphHeight>;
extern const std::array<Glyph, 256> Glyphs;

// The nine dots of one line of a cell, the leftmost in bit 8. The ninth
// column repeats the eighth for the line-drawing codes 192..223, so their
// lines join from cell to cell, and is blank for every other code.
inline uint16_t CellRow(uint8_t code, int line) {
  const uint8_t dots = Glyphs[code][static_cast<std::size_t>(line)];
  const bool repeat = code >= 192 && code <= 223 && (dots & 0x01) != 0;
  return static_cast<uint16_t>(dots << 1 | (repeat ? 1 : 0));
}

}  // namespace output
