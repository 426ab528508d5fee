// The 80 x 25 text screen drawn with ncurses in the terminal's top-left
// corner: each cell's character through code page 437 (or its ASCII
// look-alike), its attribute's colours and blink, and the cursor where the
// BIOS has it, shown or hidden as its shape says. Only cells that changed
// since the last drawing are given to ncurses, which in turn sends only what
// differs from the terminal's screen.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/terminal/text_colors.h"
#include "output/vga_screen.h"

namespace hosts {

class TextView {
 public:
  // Needs the terminal open (ncurses started).
  explicit TextView(bool ascii);

  // The fewest rows the screen can be drawn in: one short of its 25.
  static constexpr int FewestRows = 24;

  // Draws the text screen in a terminal of 80 columns or more and rows rows
  // (FewestRows or more). In 24 rows one row of the screen is left out:
  // the 25th while it holds only the background fill, as it does in nearly
  // every screen; when it holds anything else, the lowest row above it that
  // is one cell repeated (blank or the fill), those under it moving up a row;
  // when every row holds something, the first.
  void Draw(const output::ScreenState& screen, int rows);
  // The screen row (0-based) left out in that many terminal rows, or -1.
  static int RowLeftOut(const output::ScreenState& screen, int rows);
  // Says on the top line what size is needed; until then nothing else shows.
  void DrawSizeNotice(int columns, int rows);
  // Blanks the whole terminal in black, for the picture to go on.
  void ClearForPicture();
  // The terminal's screen is not what we drew (a picture was on it, it was
  // resized): the next Draw clears it and draws every cell.
  void Invalidate();

  ColorDepth Depth() const { return depth_; }

 private:
  void DrawCell(int column, int row, uint8_t character, uint8_t attribute);
  void ShowCursor(bool visible);

  bool ascii_;
  int left_out_ = -1;  // as in the drawing on the terminal
  ColorDepth depth_ = ColorDepth::Mono;
  std::array<uint8_t, 4000> drawn_{};
  bool valid_ = false;
  int cursor_visible_ = -1;  // as last told to the terminal; -1 not yet
};

}  // namespace hosts
