#include "hosts/terminal/text_view.h"

#include <ncursesw/curses.h>

#include <string>

#include "hosts/terminal/ascii_charset.h"
#include "output/cp437.h"
#include "platform/bios.h"

namespace hosts {
namespace {

// Black on black, where pair 0 is left to the terminal's own colours.
constexpr int BlackOnBlack = 128;

// The colour pair of an attribute: its background and text colour, the text
// colour's bright half folded in where the terminal has only 8 colours.
int PairFor(uint8_t attribute, ColorDepth depth) {
  const int text = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  switch (depth) {
    case ColorDepth::Mono: return 0;
    case ColorDepth::Eight: return back * 8 + (text & 7);
    default: return back == 0 && text == 0 ? BlackOnBlack : back * 16 + text;
  }
}

void SetBackground(int pair) {
  cchar_t background;
  const wchar_t blank[2] = {L' ', 0};
  setcchar(&background, blank, A_NORMAL, 0, &pair);
  wbkgrndset(stdscr, &background);
}

// A row of one cell repeated: blank, or the menu's background fill.
bool OneCellRepeated(const output::ScreenState& s, int row) {
  const std::size_t first = static_cast<std::size_t>(row * 160);
  for (std::size_t at = first + 2; at < first + 160; at += 2) {
    if (s.text[at] != s.text[first] || s.text[at + 1] != s.text[first + 1]) return false;
  }
  return true;
}

}  // namespace

TextView::TextView(bool ascii) : ascii_(ascii) {
  if (has_colors()) {
    start_color();
    depth_ = DepthForColors(COLORS);
    if (depth_ != ColorDepth::Eight && COLOR_PAIRS <= BlackOnBlack) depth_ = ColorDepth::Eight;
    if (COLOR_PAIRS < 64) depth_ = ColorDepth::Mono;
  }
  if (depth_ == ColorDepth::Mono) return;
  if (depth_ == ColorDepth::Eight) {
    // All 64 pairs are needed, pair 0 too, which cannot be defined like the
    // others: black on black is what it can be made to show.
    assume_default_colors(0, 0);
  } else {
    // Pair 0 keeps the terminal's own colours, so that ncurses, which goes
    // back to pair 0 after each update, has nothing more to send for it.
    use_default_colors();
  }
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellColors c = ColorsForAttribute(static_cast<uint8_t>(attribute), depth_);
    const int pair = PairFor(static_cast<uint8_t>(attribute), depth_);
    if (pair != 0) init_extended_pair(pair, c.foreground, c.background);
  }
}

void TextView::Invalidate() {
  valid_ = false;
  clearok(curscr, TRUE);
}

void TextView::DrawCell(int column, int row, uint8_t character, uint8_t attribute) {
  const CellColors c = ColorsForAttribute(attribute, depth_);
  attr_t attrs = A_NORMAL;
  if (c.bold) attrs |= A_BOLD;
  if (c.blink) attrs |= A_BLINK;
  if (c.reverse) attrs |= A_REVERSE;
  int pair = PairFor(attribute, depth_);
  const wchar_t text[2] = {ascii_ ? static_cast<wchar_t>(AsciiLookAlike(character))
                                  : static_cast<wchar_t>(output::Cp437ToUnicode(character)),
                           0};
  cchar_t cell;
  setcchar(&cell, text, attrs, 0, &pair);
  mvwadd_wch(stdscr, row, column, &cell);
}

void TextView::ShowCursor(bool visible) {
  if (cursor_visible_ == static_cast<int>(visible)) return;
  cursor_visible_ = visible;
  curs_set(visible ? 1 : 0);
  leaveok(stdscr, visible ? FALSE : TRUE);
}

int TextView::RowLeftOut(const output::ScreenState& s, int rows) {
  if (rows >= 25) return -1;
  for (int row = 24; row >= 0; --row) {
    if (OneCellRepeated(s, row)) return row;
  }
  return 0;
}

void TextView::Draw(const output::ScreenState& s, int rows) {
  const int left_out = RowLeftOut(s, rows);
  if (left_out != left_out_) valid_ = false;  // rows have moved
  if (!valid_) werase(stdscr);
  for (int i = 0; i < 2000; ++i) {
    const auto at = static_cast<std::size_t>(i * 2);
    const int row = i / 80;
    if (row == left_out) continue;
    if (valid_ && s.text[at] == drawn_[at] && s.text[at + 1] == drawn_[at + 1]) continue;
    DrawCell(i % 80, left_out >= 0 && row > left_out ? row - 1 : row, s.text[at], s.text[at + 1]);
  }
  drawn_ = s.text;
  left_out_ = left_out;
  valid_ = true;
  const int cursor_row = left_out >= 0 && s.cursor.row > left_out ? s.cursor.row - 1 : s.cursor.row;
  const bool visible = (s.cursor.shape & platform::CursorHiddenBit) == 0 && s.cursor.row < 25 &&
                       s.cursor.column < 80 && s.cursor.row != left_out;
  ShowCursor(visible);
  if (visible) wmove(stdscr, cursor_row, s.cursor.column);
  wrefresh(stdscr);
}

void TextView::DrawSizeNotice(int columns, int rows) {
  ShowCursor(false);
  werase(stdscr);
  const std::string notice = "Ombrith needs a terminal of 80 x 24; this one is " +
                             std::to_string(columns) + " x " + std::to_string(rows) + ".";
  int pair = PairFor(0x07, depth_);
  wattr_set(stdscr, A_NORMAL, 0, &pair);
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), columns);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wrefresh(stdscr);
  valid_ = false;
}

void TextView::ClearForPicture() {
  ShowCursor(false);
  // Black, like a monitor around its picture.
  SetBackground(PairFor(0x00, depth_));
  werase(stdscr);
  SetBackground(0);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  valid_ = false;
}

}  // namespace hosts
