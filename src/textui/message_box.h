// Framed boxes with drop shadows, and message boxes whose text lines are
// separated by backslashes.
#pragma once

#include <cstdint>
#include <string_view>

#include "textui/short_string.h"

namespace textui {

using MessageText = ShortString<255>;
inline constexpr int MaxMessageLines = 20;
inline constexpr int MaxMessageLineLength = 60;

// x, y the top-left corner (1-based); width and height count the frame's
// cells, corners included. style: 0 blanks, 1 single, 2 double line.
void DrawFrame(uint8_t x, uint8_t y, uint8_t width, uint8_t height, uint8_t style, bool clear);

// x or y of 0 or less asks for the default, centred position. A text longer
// than 255 characters is cut there, as the program's strings are.
void ShowMessage(int16_t x, int16_t y, std::string_view text, bool centre);

}  // namespace textui
