// The window's input: SDL's events become the PC's keys and mouse, and the
// window's own business (focus, the pointer, closing, redraws).
#include <algorithm>
#include <string_view>

#include "hosts/common/stop_signals.h"
#include "hosts/window/key_map.h"
#include "hosts/window/window_host.h"
#include "platform/exit_status.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace hosts {

// Drains SDL's event queue through Handle, which sorts each event into program input, window state
// or a redraw request. Key strokes and mouse changes go into queue_ and are handed on by Deliver
// once the drain is over, while redraw requests are gathered so that one batch composes at most
// once. The result says whether input was queued, not whether it was delivered. A close, a
// destroyed window or a pending stop signal leaves by throwing HostExit, so callers must let that
// exception through. WaitForEvents is the idle side: it sleeps until there may be something to
// pump.
bool WindowHost::PumpEvents() {
  bool input = false;
  bool redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (Handle(e, redraw)) input = true;
  }
  if (x11_.Gone())
    throw platform::HostExit{platform::ExitOk};  // destroyed by another client: a close
  // Keys typed faster than the program reads them wait for room in its
  // keyboard buffer, as they would in the terminal.
  queue_.Deliver();
  if (redraw) Compose();
  if (const int signal = PendingStopSignal())
    throw platform::HostExit{platform::ExitAfterSignal(signal)};
  return input;
}

bool WindowHost::Handle(const SDL_Event& e, bool& redraw) {
  switch (e.type) {
    case SDL_QUIT:  // closing the window ends the program as Quit does
      // Thrown from inside the drain, so events still behind this one are not handled and Deliver
      // is not reached.
      throw platform::HostExit{platform::ExitOk};
    // Only noted here; PumpEvents asks Gone() after the drain, before it could compose onto a
    // destroyed window.
    case SDL_SYSWMEVENT: x11_.Handle(e); return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_LEAVE:
          // Motion events stop once the pointer is outside, so UpdatePointer would not get to show
          // it again.
          if (pointer_hidden_) {
            SDL_ShowCursor(SDL_ENABLE);
            pointer_hidden_ = false;
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: redraw = true; break;
        default: break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw = true; return false;
    case SDL_KEYDOWN: return focused_ && HandleKeyDown(e.key);
    // Text that HandleKeyDown did not take with its key press. One event may hold several
    // characters, or none that translate, and then it does not count as input.
    case SDL_TEXTINPUT: {
      if (!focused_) return false;
      bool any = false;
      for (const platform::KeyStroke& k : TranslateText(e.text.text)) {
        queue_.Key(k);
        log_.Key(k);
        any = true;
      }
      return any;
    }
    case SDL_MOUSEMOTION: return HandleMotion(e.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
      const auto button = e.button.button == SDL_BUTTON_LEFT ? platform::MouseButton::Left
                                                             : platform::MouseButton::Right;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A button pressed here and let go elsewhere is still let go.
      const bool held = (platform::Mouse().buttons & (1u << static_cast<unsigned>(button))) != 0;
      // Without focus a press is dropped, and a release passes only if the program's mouse still
      // has that button down.
      if (!focused_ && (down || !held)) return false;
      queue_.Other([button, down] { platform::MouseButtonChange(button, down); });
      log_.Event("button");
      return true;
    }
    default: return false;
  }
}

bool WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The text of the same press, if SDL queued one right behind it.
  SDL_Event next{};
  // Peeks over the whole range of types, so only the very next event counts; text further back
  // belongs to another press.
  const bool text_follows =
      SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT;
  const KeyPress press =
      TranslateKeyDown(key.keysym.sym, key.keysym.mod, key.repeat != 0,
                       text_follows ? std::string_view(next.text.text) : std::string_view());
  // Removes the text just peeked, which is first in the queue; left there, it would come through
  // Handle and be typed a second time.
  if (press.takes_text && text_follows)
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  switch (press.kind) {
    case KeyPress::Kind::Stroke:
      queue_.Key(press.stroke);
      log_.Key(press.stroke);
      return true;
    // The window's own keys return false, so PumpEvents does not report them as input.
    case KeyPress::Kind::ToggleFullscreen: ToggleFullscreen(); return false;
    case KeyPress::Kind::Screenshot: SaveScreenshot(); return false;
    case KeyPress::Kind::Nothing: return false;
  }
  return false;
}

bool WindowHost::HandleMotion(const SDL_MouseMotionEvent& motion) {
  // Comes before the focus check: the pointer hides over the picture in an unfocused window too.
  UpdatePointer(motion.x, motion.y);
  if (!focused_) return false;
  int output_width = 0, output_height = 0, window_width = 0, window_height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &output_width, &output_height);
  SDL_GetWindowSize(Window(), &window_width, &window_height);
  const Rect area = PictureArea(output_width, output_height);
  const auto [dx, dy] = mouse_.Move(motion.xrel, motion.yrel, area, output_width, output_height,
                                    window_width, window_height);
  if (dx == 0 && dy == 0) return false;
  queue_.Other([dx = dx, dy = dy] { platform::MouseMotion(dx, dy); });
  log_.Event("motion");
  return true;
}

void WindowHost::UpdatePointer(int x, int y) {
  int output_width = 0, output_height = 0, window_width = 0, window_height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &output_width, &output_height);
  SDL_GetWindowSize(Window(), &window_width, &window_height);
  if (window_width <= 0 || window_height <= 0) return;
  const Rect area = PictureArea(output_width, output_height);
  // Event positions are in window points, the picture area in output pixels. With a 1280-point
  // window on a 2560-pixel output, x = 640 becomes 640 * 2560 / 1280 = 1280. Multiplying first
  // keeps the precision, and 64 bits hold the product.
  const int64_t px = static_cast<int64_t>(x) * output_width / window_width;
  const int64_t py = static_cast<int64_t>(y) * output_height / window_height;
  const bool over_picture =
      px >= area.x && px < area.x + area.w && py >= area.y && py < area.y + area.h;
  if (over_picture != pointer_hidden_) {
    SDL_ShowCursor(over_picture ? SDL_DISABLE : SDL_ENABLE);
    pointer_hidden_ = over_picture;
  }
}

void WindowHost::WaitForEvents(Clock::duration timeout) {
  if (queue_.Deliverable()) return;
  using std::chrono::milliseconds;
  // Rounded up so as not to wake just before the time asked: 16.2 ms waits 17. The clamp turns
  // zero or less into 1 ms and 5 s into 1000 ms. The null event leaves whatever arrives in the
  // queue for PumpEvents.
  const auto ms = std::chrono::ceil<milliseconds>(timeout).count();
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 1000)));
}

}  // namespace hosts
