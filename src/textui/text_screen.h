// Text screen services: the colour settings and frame characters of every
// box, list and menu, single-cell access, the one-screen save stack, cursor
// hiding, screen fill, the beep, and the module's start-up.
#pragma once

#include <array>
#include <cstdint>

namespace textui {

// Six characters each: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
using FrameSet = std::array<uint8_t, 6>;
extern const std::array<FrameSet, 3> FrameStyles;  // blanks, single line, double line
extern const FrameSet ListFrame;                   // double line

// The colours, the save stack and the mouse layer's state are TextUi's
// (textui/state.h).
inline constexpr uint8_t ScreenStackLimit = 1;

void SetBoxColors(int16_t text, int16_t back, int16_t shadow);
void SetHighlightColors(int16_t text, int16_t back);

// Column 1..80, row 1..25; no bounds test (the caller's duty), and still no
// access outside the text segment.
uint8_t GetScreenChar(int16_t x, int16_t y);
void PutScreenChar(int16_t x, int16_t y, uint8_t character);

void PushScreen();  // ignored when a screen is already saved
void PopScreen();   // ignored when none is

void CursorControl(uint8_t mode);  // 0 hides the cursor
void FillScreen(uint8_t character);
void Beep(uint16_t frequency);  // the tone for 40 ms

void InitTextUi();

// For the drawing of boxes and lists, with the console window the whole
// screen. WriteBoxChar writes one character at the cursor in the current
// colours and moves on, but never into the screen's bottom-right cell: the
// console would scroll the whole screen up one line after it.
void WriteBoxChar(uint8_t character);
// count drop-shadow cells from the cursor on. ShadowColor 255: none; 0..15:
// each cell keeps its character, in colour 7 on ShadowColor; any other value
// (as unsigned 16 bits): blanks on background 0. Afterwards the colours are
// the box colours again (for the blanks, the background only).
void WriteShadowCells(int count);

}  // namespace textui
