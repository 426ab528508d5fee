/*
 * Copies the running machine's display into a ScreenState and turns such a copy into pixels.
 * Capturing reads the calling thread's machine once; comparing, blink tests and drawing then use
 * the copy alone, so later changes to the machine do not disturb them. Drawing branches on the
 * captured mode. The blink phase comes in from the caller, who can get it from BlinkOn and the
 * time of its next change from NextBlinkChange.
 */
#include "output/vga_screen.h"

#include <cstring>

#include "output/private/glyphs.h"
#include "output/vga_colours.h"
#include "platform/memory.h"

namespace output {
namespace {

constexpr int CursorFirstLine = 14;

// Needs out.pixels already sized to 720 x 400, which DrawScreen sees to.
void DrawText(const ScreenState& s, bool blink_on, Picture& out) {
  std::array<uint32_t, 16> colors{};
  for (int i = 0; i < 16; ++i) colors[static_cast<std::size_t>(i)] = TextColor(i);
  const bool cursor_shown = blink_on && (s.cursor.shape & platform::CursorHiddenBit) == 0 &&
                            s.cursor.row < platform::TextRows &&
                            s.cursor.column < platform::TextColumns;
  for (int row = 0; row < platform::TextRows; ++row) {
    for (int column = 0; column < platform::TextColumns; ++column) {
      const uint8_t code = s.Char(column + 1, row + 1);
      const uint8_t attr = s.Attr(column + 1, row + 1);
      // Three bits give the background, as bit 7 means blink: attribute 0x9E is colour 14 on
      // colour 1, blinking.
      const uint32_t back = colors[(attr >> 4) & 0x07];
      // With blink on, bit 7 blinks the character instead of brightening the
      // background: in the off phase its dots take the background colour.
      const uint32_t fore = (attr & 0x80) != 0 && !blink_on ? back : colors[attr & 0x0F];
      const bool cursor_here = cursor_shown && s.cursor.row == row && s.cursor.column == column;
      uint32_t* cell =
          out.pixels.data() +
          static_cast<std::size_t>(row * GlyphHeight * TextPixelWidth + column * CellWidth);
      for (int line = 0; line < GlyphHeight; ++line) {
        uint32_t* p = cell + static_cast<std::size_t>(line * TextPixelWidth);
        if (cursor_here && line >= CursorFirstLine) {
          // The cursor is drawn in the cell's own foreground colour, not the
          // blinked one.
          for (int dot = 0; dot < CellWidth; ++dot) p[dot] = colors[attr & 0x0F];
          continue;
        }
        // The highest of the CellWidth bits is the leftmost dot.
        const uint16_t dots = CellRow(code, line);
        for (int dot = 0; dot < CellWidth; ++dot)
          p[dot] = (dots >> (CellWidth - 1 - dot) & 1) != 0 ? fore : back;
      }
    }
  }
}

void DrawFrame(const ScreenState& s, Picture& out) {
  std::array<uint32_t, 256> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i)
    colors[i] = Rgb(s.dac[i * 3], s.dac[i * 3 + 1], s.dac[i * 3 + 2]);
  for (std::size_t i = 0; i < s.frame.size(); ++i) out.pixels[i] = colors[s.frame[i]];
}

}  // namespace

// Both memories are copied whatever the mode, each by the size of its array in s, so a reused s
// keeps nothing of the previous capture.
void CaptureScreen(ScreenState& s) {
  std::memcpy(s.text.data(), platform::TextMemory().data(), s.text.size());
  std::memcpy(s.frame.data(), platform::FrameMemory().data(), s.frame.size());
  s.dac = platform::Dac();
  s.mode = platform::VideoMode();
  s.cursor = platform::Cursor();
}

ScreenState CaptureScreen() {
  ScreenState s;
  CaptureScreen(s);
  return s;
}

bool LooksDifferent(const ScreenState& a, const ScreenState& b) {
  if (a.mode != b.mode) return true;
  // The DAC counts only here, because text is drawn with the fixed TextColor values.
  if (a.Graphics()) return a.frame != b.frame || a.dac != b.dac;
  return a.text != b.text || a.cursor.row != b.cursor.row || a.cursor.column != b.cursor.column ||
         a.cursor.shape != b.cursor.shape;
}

bool BlinkOn(std::chrono::steady_clock::duration since_origin) {
  if (since_origin.count() < 0) return true;
  // A phase lasts 228571 microseconds: 300 ms gives quotient 1, off; 500 ms gives 2, on again.
  return (since_origin / BlinkPhase) % 2 == 0;
}

std::chrono::steady_clock::duration NextBlinkChange(
    std::chrono::steady_clock::duration since_origin) {
  if (since_origin.count() < 0) return std::chrono::steady_clock::duration::zero();
  // The result is measured from the origin, not from now: 300 ms gives 2 phases, 457142
  // microseconds.
  return (since_origin / BlinkPhase + 1) *
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(BlinkPhase);
}

bool Blinks(const ScreenState& s) {
  if (s.Graphics()) return false;
  if ((s.cursor.shape & platform::CursorHiddenBit) == 0) return true;
  // Odd offsets hold the attributes. A cell counts by its blink bit alone, even if its two colours
  // are equal.
  for (std::size_t i = 1; i < s.text.size(); i += 2) {
    if ((s.text[i] & 0x80) != 0) return true;
  }
  return false;
}

void DrawScreen(const ScreenState& screen, bool blink_on, Picture& out) {
  out.width = screen.Graphics() ? GraphicsPixelWidth : TextPixelWidth;
  out.height = screen.Graphics() ? GraphicsPixelHeight : TextPixelHeight;
  // Old pixels need no clearing, since either drawing routine overwrites the whole picture.
  out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
  if (screen.Graphics()) DrawFrame(screen, out);
  else DrawText(screen, blink_on, out);
}

Picture DrawScreen(const ScreenState& screen, bool blink_on) {
  Picture p;
  DrawScreen(screen, blink_on, p);
  return p;
}

}  // namespace output
