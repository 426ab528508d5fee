#include "hosts/window/x11_window_watch.h"

#if defined(OMBRITH_WINDOW_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace hosts {

#if defined(OMBRITH_WINDOW_X11)
namespace {

// Xlib calls its error handler with no context of ours: the window watched,
// whether it has gone, and the handler there before (SDL's, which calls
// Xlib's default).
::Window watched = 0;
bool gone = false;
XErrorHandler previous_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (watched != 0 && (gone || error->resourceid == watched)) {
    // Once it has gone, whatever SDL still does with it on the way out
    // fails the same way.
    gone = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

X11WindowWatch::~X11WindowWatch() {
  // SDL puts Xlib's default handler back before it closes the display:
  // the errors of destroying a window that had gone must come in first.
  // The window stays watched: SDL's other connection to the display (the
  // one that wakes its event wait) reports its errors as late as SDL's
  // shutdown, and a window destroyed by SDL itself is gone to them too.
  if (display_ != nullptr) XSync(static_cast<Display*>(display_), False);
  gone = true;
}

void X11WindowWatch::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  watched = info.info.x11.window;
  gone = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::MatchFullscreen(SDL_Window* window) {
  if (display_ == nullptr || gone) return;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) return;
  Display* display = static_cast<Display*>(display_);
  XWindowAttributes real{};
  if (XGetWindowAttributes(display, watched, &real) == 0) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_Rect bounds{};
  if ((real.width == width && real.height == height) ||
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
    return;
  }
  // No window manager took the window full screen, though SDL takes it to
  // be: it is made so here, as one would have.
  XMoveResizeWindow(display, watched, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XSync(display, False);
}

void X11WindowWatch::InstallErrorHandler() {
  // Once, and kept: SDL's own handler calls the one it found when its video
  // started, and puts that one back when its video ends, just before it
  // closes its connections, whose last errors must still come to us.
  static bool installed = false;
  if (installed) return;
  previous_handler = XSetErrorHandler(OnXError);
  installed = true;
}

void X11WindowWatch::Handle(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (watched != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
}

bool X11WindowWatch::Gone() const { return display_ != nullptr && gone; }

#else

X11WindowWatch::~X11WindowWatch() = default;
void X11WindowWatch::InstallErrorHandler() {}
void X11WindowWatch::MatchFullscreen(SDL_Window*) {}
void X11WindowWatch::Watch(SDL_Window*) {}
void X11WindowWatch::Handle(const SDL_Event&) {}
bool X11WindowWatch::Gone() const { return false; }

#endif

}  // namespace hosts
