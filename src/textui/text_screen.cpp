#include "textui/text_screen.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "textui/mouse_input.h"
#include "textui/state.h"

namespace textui {

const std::array<FrameSet, 3> FrameStyles = {{
    {32, 32, 32, 32, 32, 32},
    {218, 196, 191, 179, 192, 217},
    {201, 205, 187, 186, 200, 188},
}};
const FrameSet ListFrame = {201, 205, 187, 186, 200, 188};

namespace {

// TextRowStart[r] = (r - 1) * 80 for rows 1..25. The table runs on over every
// row a caller can pass (taken modulo 256), so an unchecked cell access finds
// an offset and stays inside the text segment.
std::array<uint16_t, 256> MakeTextRowStart() {
  std::array<uint16_t, 256> table{};
  for (std::size_t r = 0; r < table.size(); ++r)
    table[r] = static_cast<uint16_t>((static_cast<int>(r) - 1) * 80);
  return table;
}
const std::array<uint16_t, 256> TextRowStart = MakeTextRowStart();

uint16_t CharOffset(int16_t x, int16_t y) {
  return static_cast<uint16_t>(2 * (TextRowStart[static_cast<uint8_t>(y)] + x - 1));
}

// TextUi.ScreenBytes is public state; a copy never runs past the buffer whatever it holds.
std::size_t SavedBytes() {
  return std::min<std::size_t>(TextUi.ScreenBytes, TextUi.ScreenStack[0].size());
}

}  // namespace

void SetBoxColors(int16_t text, int16_t back, int16_t shadow) {
  TextUi.BoxTextColor = text;
  TextUi.BoxBackColor = back;
  TextUi.ShadowColor = shadow;
}

void SetHighlightColors(int16_t text, int16_t back) {
  TextUi.HighlightTextColor = text;
  TextUi.HighlightBackColor = back;
}

uint8_t GetScreenChar(int16_t x, int16_t y) { return platform::TextMemory()[CharOffset(x, y)]; }

void PutScreenChar(int16_t x, int16_t y, uint8_t character) {
  platform::TextMemory()[CharOffset(x, y)] = character;
}

void PushScreen() {
  if (TextUi.ScreenStackDepth >= ScreenStackLimit) return;
  ++TextUi.ScreenStackDepth;
  platform::CopyFromSegment(TextUi.ScreenStack[TextUi.ScreenStackDepth].data(),
                            {platform::TextSegment, 0}, SavedBytes());
}

void PopScreen() {
  if (TextUi.ScreenStackDepth == 0 || TextUi.ScreenStackDepth > ScreenStackLimit) return;
  platform::CopyToSegment({platform::TextSegment, 0},
                          TextUi.ScreenStack[TextUi.ScreenStackDepth].data(), SavedBytes());
  --TextUi.ScreenStackDepth;
}

void CursorControl(uint8_t mode) {
  if (mode != 0) return;
  platform::Registers r;
  r.ax = 0x0300;  // read the cursor of page 0
  platform::Int10(r);
  r.ax = 0x0100;  // set its shape, with the hide bit of the start line
  r.cx = static_cast<uint16_t>(r.cx | platform::CursorHiddenBit);
  platform::Int10(r);
}

void FillScreen(uint8_t character) {
  platform::Segment64K& text = platform::TextMemory();
  for (uint16_t cell = 0; cell < platform::TextCells; ++cell)
    text[static_cast<uint16_t>(cell * 2)] = character;
}

void Beep(uint16_t frequency) {
  platform::ToneOn(frequency);
  platform::Delay(40);
  platform::ToneOff();
}

void InitTextUi() {
  TextUi.ScreenBytes = 4000;
  TextUi.ScreenStackDepth = 0;
  MouseReset(TextUi.MousePresent);
}

void WriteBoxChar(uint8_t character) {
  const platform::CursorState& at = platform::Cursor();
  if (at.column == platform::TextColumns - 1 && at.row == platform::TextRows - 1) return;
  platform::WriteChar(character);
}

void WriteShadowCells(int count) {
  if (TextUi.ShadowColor == 255) return;
  if (static_cast<uint16_t>(TextUi.ShadowColor) <= 15) {
    platform::SetTextColor(7);
    platform::SetBackColor(static_cast<uint8_t>(TextUi.ShadowColor));
    // The window is the whole screen, so the cursor's position is the cell's.
    for (int i = 0; i < count; ++i) {
      WriteBoxChar(GetScreenChar(platform::CursorColumn(), platform::CursorRow()));
    }
    platform::SetTextColor(static_cast<uint8_t>(TextUi.BoxTextColor));
    platform::SetBackColor(static_cast<uint8_t>(TextUi.BoxBackColor));
  } else {
    platform::SetBackColor(0);
    for (int i = 0; i < count; ++i) WriteBoxChar(' ');
    platform::SetBackColor(static_cast<uint8_t>(TextUi.BoxBackColor));
  }
}

}  // namespace textui
