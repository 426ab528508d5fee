#include "platform/mouse.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/machine_state.h"

namespace platform {
namespace {

// In text mode the driver reports positions of whole cells, 8 units each, as
// the drivers of the time did; in graphics modes x moves in steps of 2 over
// the driver's 640-unit width.
uint16_t ReportX(int x) {
  return static_cast<uint16_t>(VideoMode() == GraphicsMode ? (x & ~1) : (x & ~7));
}
uint16_t ReportY(int y) {
  return static_cast<uint16_t>(VideoMode() == GraphicsMode ? y : (y & ~7));
}

}  // namespace

void ResetMouseDriver() { Pc.mouse = MouseState{}; }

void MouseMotion(int dx, int dy) {
  if (!Machine().mouse) return;
  Pc.mouse.x = std::clamp(Pc.mouse.x + dx, 0, MouseMaxX);
  Pc.mouse.y = std::clamp(Pc.mouse.y + dy, 0, MouseMaxY);
}

void MouseButtonChange(MouseButton button, bool down) {
  if (!Machine().mouse) return;
  const auto b = static_cast<std::size_t>(button);
  const auto bit = static_cast<uint16_t>(1u << b);
  const bool was_down = (Pc.mouse.buttons & bit) != 0;
  if (down) {
    Pc.mouse.buttons |= bit;
  } else {
    Pc.mouse.buttons &= static_cast<uint16_t>(~bit);
    if (was_down) {
      ++Pc.mouse.releases[b];
      Pc.mouse.release_x[b] = static_cast<uint16_t>(Pc.mouse.x);
      Pc.mouse.release_y[b] = static_cast<uint16_t>(Pc.mouse.y);
    }
  }
}

const MouseState& Mouse() { return Pc.mouse; }

bool MouseReleasesPending() { return Pc.mouse.releases[0] != 0 || Pc.mouse.releases[1] != 0; }

void Int33(Registers& r) {
  // Without a driver the registers come back as they went, so a reset reads AX = 0.
  if (!Machine().mouse) return;
  CurrentHost().Poll(PollKind::Mouse);
  switch (r.ax) {
    case 0:
      ResetMouseDriver();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 3:
      r.bx = Pc.mouse.buttons;
      r.cx = ReportX(Pc.mouse.x);
      r.dx = ReportY(Pc.mouse.y);
      break;
    case 4:
      Pc.mouse.x = std::clamp(static_cast<int>(static_cast<int16_t>(r.cx)), 0, MouseMaxX);
      Pc.mouse.y = std::clamp(static_cast<int>(static_cast<int16_t>(r.dx)), 0, MouseMaxY);
      break;
    case 6: {
      if (r.bx > 1) break;
      const std::size_t b = r.bx;
      r.ax = Pc.mouse.buttons;
      r.bx = Pc.mouse.releases[b];
      r.cx = ReportX(Pc.mouse.release_x[b]);
      r.dx = ReportY(Pc.mouse.release_y[b]);
      Pc.mouse.releases[b] = 0;
      break;
    }
    default: break;
  }
}

}  // namespace platform
