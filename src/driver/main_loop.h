// The main menu loop and its commands Generate, Display, Randomize and Quit.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace driver {

// The progress display of Generate: a box whose 13 empty lines hold a window
// of 57 x 12 cells, of which the first 665 take the generator's marks.
inline constexpr platform::ConsoleWindow ProgressWindow{11, 6, 67, 17};
inline constexpr int ProgressShades = 836;  // with wrap and scroll, leaves exactly 665 shaded cells

// Runs the menu until Quit.
void RunMainLoop();

void Generate();
// What a Generate does to the landscape, without its box, its marks' window
// and its sound: the map cleared, generated from the random source, clamped.
// Returns how many heights the clamp cut back. Generate runs it; so does
// `render`, which makes the same landscapes headless.
int GenerateLandscape();
void Display();
void Randomize();

}  // namespace driver
