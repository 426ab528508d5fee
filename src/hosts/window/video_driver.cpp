/*
 * Turns three environment values into a choice: a non-empty sdl_videodriver wins and leaves the
 * list empty; otherwise x11 goes before wayland, each listed only when its display is non-empty.
 */
#include "hosts/window/video_driver.h"

namespace hosts {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

VideoDriverChoice ChooseVideoDrivers(const char* sdl_videodriver, const char* x11_display,
                                     const char* wayland_display) {
  VideoDriverChoice choice;
  if (Set(sdl_videodriver)) {
    choice.sdl_chooses = true;
    return choice;
  }
  if (Set(x11_display)) choice.drivers.push_back({"x11", x11_display});
  if (Set(wayland_display)) choice.drivers.push_back({"wayland", wayland_display});
  return choice;
}

}  // namespace hosts
