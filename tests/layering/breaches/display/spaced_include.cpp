#include "terrain/height_map.h"
#include "devices/vga.h"
  #  include "driver/startup.h"
