#include "display/palette.h"

#include "display/state.h"

namespace display {
namespace {

void SetEntry(int n, int red, int green, int blue) {
  const auto i = static_cast<std::size_t>(n) * 3;
  Display.Palette[i] = static_cast<uint8_t>(red);
  Display.Palette[i + 1] = static_cast<uint8_t>(green);
  Display.Palette[i + 2] = static_cast<uint8_t>(blue);
}

}  // namespace

// Every entry is written, the blacks included, so the table never depends on
// what the memory held before.
void BuildPalette() {
  SetEntry(0, 0, 0, 0);
  for (int n = 1; n <= 31; ++n) SetEntry(n, n + 18, 49 - n, 48);  // sky, blue-green to purple
  SetEntry(32, 14, 14, 62);                                       // water at sea level
  for (int n = 33; n <= 63; ++n) SetEntry(n, 0, 0, 94 - n);       // deeper water, darker
  for (int n = 64; n <= 79; ++n) SetEntry(n, 127 - n, 127 - n, 127 - n);  // peaks: white to grey
  for (int n = 80; n <= 95; ++n) SetEntry(n, 54, 48, 127 - n);            // pale beige
  for (int n = 96; n <= 127; ++n) SetEntry(n, 151 - n, 48, 127 - n);      // tan down to shore green
  for (int n = 128; n <= 255; ++n) SetEntry(n, 0, 0, 0);  // under-water fills and deep skirts
}

}  // namespace display
