// The text user interface's state: the colours of boxes, lists and menus,
// the screen save stack, the mouse layer and the list's cursor. One record
// per thread that runs a program, its start values written here once.
#pragma once

#include <array>
#include <cstdint>

#include "textui/mouse_input.h"
#include "textui/popup_list.h"
#include "textui/text_screen.h"

namespace textui {

struct TextUiState {
  // Console colour numbers; a background shows modulo 8, a text colour of 16
  // or more blinks. ShadowColor: 255 none; 0..15 the cells keep their
  // characters; any other value black blanks.
  int16_t BoxTextColor = 0;
  int16_t BoxBackColor = 15;
  int16_t ShadowColor = 8;
  int16_t HighlightTextColor = 15;
  int16_t HighlightBackColor = 0;

  // The save stack: screens saved (0 or 1), the bytes each holds (4000 after
  // InitTextUi), and the buffers of levels 1..ScreenStackLimit, held in the
  // program's own data for the whole run.
  uint16_t ScreenBytes = 0;
  uint8_t ScreenStackDepth = 0;
  std::array<std::array<uint8_t, 4000>, ScreenStackLimit + 1> ScreenStack{};

  bool MousePresent = false;  // set once by InitTextUi
  MouseRecord MouseReport{};  // the one record the menus and the wait share

  // Where the highlighted option's text starts.
  TextPosition ListCursor{0, 0};

  bool operator==(const TextUiState&) const = default;
};

extern thread_local constinit TextUiState TextUi;

}  // namespace textui
