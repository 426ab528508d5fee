// The text console: a window on the 80 x 25 colour text screen, a cursor,
// colours, character output, key input, the speaker tone and delays. It writes
// the text memory directly, as a fast console layer does, and keeps the BIOS
// cursor where its output goes.
//
// Coordinates are 1-based. The window is given in screen columns and rows;
// the cursor is read and moved relative to the window.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Brings the console up: the window is the whole screen, the colours light
// grey on black, no half-read extended key.
void StartConsole();

// Limits output and clearing to columns x1..x2 and rows y1..y2 of the screen and
// puts the cursor at the window's top left. An impossible window is ignored.
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

// Fills the window with blanks in the current colours; the cursor goes to its top left.
void ClearWindow();

// Moves the cursor within the window; a position outside it is ignored.
void MoveCursor(uint8_t x, uint8_t y);
uint8_t CursorColumn();
uint8_t CursorRow();

// Text colour 0..15; 16 or more shows that colour modulo 16, blinking.
void SetTextColor(uint8_t color);
// Background colour, kept modulo 8.
void SetBackColor(uint8_t color);
uint8_t TextAttribute();

// Writes one character at the cursor in the current colours and moves the
// cursor on. At the window's right edge it goes on at the start of the next
// row; as soon as a character lands in the window's bottom-right cell the
// window scrolls up one line (the new bottom row blank in the current colours)
// and the cursor goes to the start of the bottom row. Every code is a glyph.
void WriteChar(uint8_t character);
void WriteText(std::string_view text);
// Writes the text, then ends the line: the cursor goes to the start of the
// next row, scrolling the window when it is on its bottom row.
void WriteLine(std::string_view text = {});

// Keys. An extended key reads as 0 and then, on the next read, its scan code.
bool KeyPressed();
uint8_t ReadKey();

// The speaker's timer tone.
void ToneOn(uint16_t hertz);  // 0 is taken as off
void ToneOff();

void Delay(uint16_t milliseconds);

struct ConsoleWindow {
  uint8_t x1, y1, x2, y2;
};
ConsoleWindow CurrentWindow();

}  // namespace platform
