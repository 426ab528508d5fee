// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "terrain/height_map.h"
#include "devices/vga.h"
  #  include "driver/startup.h"
