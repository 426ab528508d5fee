// The mouse driver's state, fed by the host: relative motion in driver units
// (8 to a text cell; x 0..639, y 0..199, clamped), and button presses and
// releases. The program reaches it through Int33 (platform/bios.h).
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int MouseMaxX = 639;
inline constexpr int MouseMaxY = 199;

enum class MouseButton : uint8_t { Left = 0, Right = 1 };

// For hosts. Ignored when the machine has no mouse.
void MouseMotion(int dx, int dy);
void MouseButtonChange(MouseButton button, bool down);

// What the driver holds, for hosts and tests.
// At rest: the pointer in the middle of the driver's range, nothing down,
// no releases counted.
struct MouseState {
  int x = (MouseMaxX + 1) / 2;
  int y = (MouseMaxY + 1) / 2;
  uint16_t buttons = 0;            // bit 0 left, bit 1 right, set while down
  uint16_t releases[2] = {0, 0};   // releases since the last query of that button
  uint16_t release_x[2] = {0, 0};  // position at the last release
  uint16_t release_y[2] = {0, 0};
};
const MouseState& Mouse();
bool MouseReleasesPending();

// The driver's own reset (Int33 function 0): pointer to the centre, counts zero.
void ResetMouseDriver();

}  // namespace platform
