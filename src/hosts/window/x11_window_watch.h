// Another X client may destroy our window (`xdotool windowclose`, a window
// manager's last resort). The next request that names it would then fail,
// and Xlib's default error handler, behind SDL's, would end the process
// with status 1. While the display is still there, a window destroyed under
// us is a close like any other: the errors that name it are set aside and
// the host ends the program with status 0. A display that goes away stays
// fatal, as it is for every X client.
#pragma once

#include <SDL.h>

namespace hosts {

class X11WindowWatch {
 public:
  X11WindowWatch() = default;
  ~X11WindowWatch();
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  // Before SDL's video starts, so that SDL's own handler passes X errors on
  // to ours.
  static void InstallErrorHandler();
  // Watches the window when it is an X11 one; otherwise does nothing.
  void Watch(SDL_Window* window);
  // A full-screen window has the size SDL lays it out for (the screen's),
  // even where no window manager made it so.
  void MatchFullscreen(SDL_Window* window);
  // Takes note of the window's destruction among SDL's window-system events.
  void Handle(const SDL_Event& e);
  // The window was destroyed by someone else.
  bool Gone() const;

 private:
  void* display_ = nullptr;  // the X display, when the window is on one
};

}  // namespace hosts
