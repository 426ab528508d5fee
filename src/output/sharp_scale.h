// The picture enlarged as sharply as a monitor's picture is shown on a
// larger screen: each axis by whole pixels first (nearest neighbour), then
// smoothly to the exact size, so no pixel's edge blurs over more than one
// output pixel. The window's screenshots and the page's saved pictures.
#pragma once

#include "output/vga_screen.h"

namespace output {

Picture ScaleSharp(const Picture& in, int width, int height);

}  // namespace output
