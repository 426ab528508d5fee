// The machine's screen and what a VGA monitor shows of it, as pixels of
// 0xRRGGBB: text mode as 720 x 400 (80 x 25 cells of 9 x 16 dots) in the 16
// standard text colours, with attribute blink and the cursor; mode 13h as
// 320 x 200 through the DAC.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bios.h"

namespace output {

// What the machine shows at one moment: the text screen, the frame, the
// colours, the mode and the cursor.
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
  static std::size_t Cell(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
  }
};

ScreenState CaptureScreen();
void CaptureScreen(ScreenState& into);

// Whether a user would see any difference between the two: in text mode the
// cells and the cursor, in graphics mode the frame and its colours.
bool LooksDifferent(const ScreenState& a, const ScreenState& b);

inline constexpr int TextPixelWidth = 720;
inline constexpr int TextPixelHeight = 400;
inline constexpr int GraphicsPixelWidth = 320;
inline constexpr int GraphicsPixelHeight = 200;

// Blinking text and the cursor are on for 16 frames of the VGA's 70 Hz,
// then off for as many.
inline constexpr std::chrono::microseconds BlinkPhase{16'000'000 / 70};

// The phase at a moment: true while blinking text and the cursor show.
bool BlinkOn(std::chrono::steady_clock::duration since_origin);
// The start of the phase after the one the moment lies in.
std::chrono::steady_clock::duration NextBlinkChange(
    std::chrono::steady_clock::duration since_origin);

// Whether the picture changes with the blink phase: in text mode, a cell
// with its blink bit or a visible cursor.
bool Blinks(const ScreenState& screen);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
};

// The screen as the monitor shows it, in the given blink phase.
void DrawScreen(const ScreenState& screen, bool blink_on, Picture& out);
Picture DrawScreen(const ScreenState& screen, bool blink_on);

}  // namespace output
