// What a VGA monitor shows for the machine's screen, as pixels of 0xRRGGBB:
// text mode as 720 x 400 (80 x 25 cells of 9 x 16 dots) in the 16 standard
// text colours, with attribute blink and the cursor; mode 13h as 320 x 200
// through the DAC.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "hosts/common/png_file.h"
#include "hosts/common/screen_state.h"

namespace hosts {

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
std::chrono::steady_clock::duration NextBlinkChange(std::chrono::steady_clock::duration since_origin);

// Whether the picture changes with the blink phase: in text mode, a cell
// with its blink bit or a visible cursor.
bool Blinks(const ScreenState& screen);

// The sixteen text colours as the VGA's default DAC entries show them.
uint32_t TextColor(int index);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
};

// The screen as the monitor shows it, in the given blink phase.
void DrawScreen(const ScreenState& screen, bool blink_on, Picture& out);
Picture DrawScreen(const ScreenState& screen, bool blink_on);

// The picture as an RGB image, for a PNG file.
PngImage RgbImage(const Picture& picture);

}  // namespace hosts
