// Which of SDL's video drivers the window may start on. Left to itself, SDL
// goes down its whole list and ends on drivers that show nothing (offscreen,
// dummy) or take the console over (KMSDRM): started with a display that is
// not there (a stale SSH forwarding, an X server that has gone) the program
// would run where nobody sees it. So unless SDL_VIDEODRIVER names a driver,
// only a desktop session's drivers are tried, each for the display its
// variable names, in SDL's own order.
#pragma once

#include <string>
#include <vector>

namespace hosts {

struct VideoDriver {
  std::string name;     // SDL's name of the driver
  std::string display;  // the display it is to open, for the user
};

struct VideoDriverChoice {
  bool sdl_chooses = false;          // SDL_VIDEODRIVER names the driver
  std::vector<VideoDriver> drivers;  // else these, in order; none: no display
};

// From the environment's SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY (null
// or empty when not set).
VideoDriverChoice ChooseVideoDrivers(const char* sdl_videodriver, const char* x11_display,
                                     const char* wayland_display);

}  // namespace hosts
