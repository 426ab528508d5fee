/*
 * Keeps a text window on the screen by writing cells straight into text memory and moving the BIOS
 * cursor along. The cursor is stored once, 0-based, in the video state; the console turns it into
 * 1-based screen positions and, for callers, into window positions. Output goes through WriteChar,
 * which tells the host of each character and wraps or scrolls at the window's edges. Key input
 * polls the host, which fills the keyboard buffer that ReadKey empties.
 */
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine_state.h"
#include "platform/memory.h"
#include "platform/timing.h"

namespace platform {
namespace {

// Two bytes a cell: column 80, row 25 gives (24 * 80 + 79) * 2 = 3998, the last cell.
uint16_t CellOffset(int column, int row) {  // 1-based screen position
  return static_cast<uint16_t>(((row - 1) * TextColumns + (column - 1)) * 2);
}

void PutCell(int column, int row, uint8_t character) {
  Segment64K& text = TextMemory();
  const uint16_t offset = CellOffset(column, row);
  text[offset] = character;
  text[static_cast<uint16_t>(offset + 1)] = Pc.console.attribute;
}

int ScreenColumn() { return Cursor().column + 1; }
int ScreenRow() { return Cursor().row + 1; }

void PlaceCursor(int column, int row) {
  SetCursorPosition(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

// Rows are copied from the top down, so each is read before it is overwritten. Attributes move
// with their characters, and cells outside the window stay put. A window one row high is just
// blanked.
void ScrollWindowUp() {
  Segment64K& text = TextMemory();
  for (int row = Pc.console.window.y1; row < Pc.console.window.y2; ++row) {
    for (int column = Pc.console.window.x1; column <= Pc.console.window.x2; ++column) {
      const uint16_t to = CellOffset(column, row);
      const uint16_t from = CellOffset(column, row + 1);
      text[to] = text[from];
      text[static_cast<uint16_t>(to + 1)] = text[static_cast<uint16_t>(from + 1)];
    }
  }
  for (int column = Pc.console.window.x1; column <= Pc.console.window.x2; ++column)
    PutCell(column, Pc.console.window.y2, ' ');
}

// Moves to the start of the next row of the window, scrolling at its bottom.
void NewLine() {
  int row = ScreenRow() + 1;
  if (row > Pc.console.window.y2) {
    ScrollWindowUp();
    row = Pc.console.window.y2;
  }
  PlaceCursor(Pc.console.window.x1, row);
}

}  // namespace

// Leaves the screen and the cursor as they are.
void StartConsole() { Pc.console = ConsoleState{}; }

void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > TextColumns || y2 > TextRows) return;
  Pc.console.window = ConsoleWindow{x1, y1, x2, y2};
  PlaceCursor(x1, y1);
}

ConsoleWindow CurrentWindow() { return Pc.console.window; }

void ClearWindow() {
  for (int row = Pc.console.window.y1; row <= Pc.console.window.y2; ++row) {
    for (int column = Pc.console.window.x1; column <= Pc.console.window.x2; ++column)
      PutCell(column, row, ' ');
  }
  PlaceCursor(Pc.console.window.x1, Pc.console.window.y1);
}

void MoveCursor(uint8_t x, uint8_t y) {
  // Worked out as int, so a large x or y cannot wrap round into the window before the check.
  const int column = Pc.console.window.x1 + x - 1;
  const int row = Pc.console.window.y1 + y - 1;
  if (x < 1 || y < 1 || column > Pc.console.window.x2 || row > Pc.console.window.y2) return;
  PlaceCursor(column, row);
}

// The BIOS cursor may have been moved by a mode set to outside the window;
// the console then reads positions as they fall, as the console of the time did.
uint8_t CursorColumn() { return static_cast<uint8_t>(ScreenColumn() - Pc.console.window.x1 + 1); }
// Above the window the result wraps modulo 256: with y1 at 5 and the cursor on screen row 1 it is
// 253.
uint8_t CursorRow() { return static_cast<uint8_t>(ScreenRow() - Pc.console.window.y1 + 1); }

void SetTextColor(uint8_t color) {
  // The background bits stay. Colour 30 (0x1E) on attribute 0x17 gives 0x9E; a later colour below
  // 16 clears the blink bit again.
  Pc.console.attribute = static_cast<uint8_t>((Pc.console.attribute & 0x70) | (color & 0x0F) |
                                              ((color & 0xF0) != 0 ? 0x80 : 0));
}

void SetBackColor(uint8_t color) {
  // The mask 0x8F keeps the blink bit and the text colour; colour 9 becomes 1.
  Pc.console.attribute =
      static_cast<uint8_t>((Pc.console.attribute & 0x8F) | ((color & 0x07) << 4));
}

uint8_t TextAttribute() { return Pc.console.attribute; }

void WriteChar(uint8_t character) {
  const int column = ScreenColumn();
  const int row = ScreenRow();
  // Must be read before PutCell overwrites it, as the host is told both characters.
  const uint8_t replaced = TextMemory()[CellOffset(column, row)];
  PutCell(column, row, character);
  CurrentHost().CharacterWritten(character, replaced);
  if (column + 1 > Pc.console.window.x2) {
    NewLine();
  } else {
    PlaceCursor(column + 1, row);
  }
}

void WriteText(std::string_view text) {
  for (const char c : text) WriteChar(static_cast<uint8_t>(c));
}

void WriteLine(std::string_view text) {
  WriteText(text);
  // Text that ends exactly at the right edge has already wrapped, so this moves down a second row
  // and leaves an empty one.
  NewLine();
}

bool KeyPressed() {
  // Polled first, so that a key the host delivers now is already seen by this test.
  CurrentHost().Poll(PollKind::KeyTest);
  return Pc.console.scan_pending || KeyBuffered();
}

uint8_t ReadKey() {
  // The second half of an extended key comes before any buffered key and without a poll.
  if (Pc.console.scan_pending) {
    Pc.console.scan_pending = false;
    return Pc.console.pending_scan;
  }
  // Ends only with a key or with an exception from Poll, such as HostExit.
  for (;;) {
    if (const auto key = PopKey()) {
      if (key->character == 0) {
        Pc.console.scan_pending = true;
        Pc.console.pending_scan = key->scan;
      }
      return key->character;
    }
    CurrentHost().Poll(PollKind::KeyRead);
  }
}

void ToneOn(uint16_t hertz) { CurrentHost().ToneChanged(hertz); }

void ToneOff() { CurrentHost().ToneChanged(0); }

void Delay(uint16_t milliseconds) { AdvanceTime(static_cast<Micros>(milliseconds) * 1000); }

}  // namespace platform
