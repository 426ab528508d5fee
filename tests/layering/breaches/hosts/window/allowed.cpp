// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include <SDL.h>
#include <X11/Xlib.h>
#include "output/cp437.h"
#include "hosts/sound/sdl_speaker.h"
