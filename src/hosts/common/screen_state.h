// What the machine shows at one moment: the text screen, the frame, the
// colours, the mode and the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bios.h"

namespace hosts {

struct ScreenState {
  std::array<uint8_t, 4000> text{};  // character, attribute for each of the 2000 cells
  std::array<uint8_t, 64000> frame{};
  platform::DacTable dac{};
  uint8_t mode = 0;
  platform::CursorState cursor{};

  uint8_t Char(int column, int row) const { return text[Cell(column, row)]; }
  uint8_t Attr(int column, int row) const { return text[Cell(column, row) + 1]; }
  bool Graphics() const { return mode == platform::GraphicsMode; }

 private:
  static std::size_t Cell(int column, int row) { return static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2); }
};

ScreenState CaptureScreen();
void CaptureScreen(ScreenState& into);

// Whether a user would see any difference between the two: in text mode the
// cells and the cursor, in graphics mode the frame and its colours.
bool LooksDifferent(const ScreenState& a, const ScreenState& b);

}  // namespace hosts
