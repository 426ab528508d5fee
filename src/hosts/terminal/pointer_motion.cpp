/*
 * Turns absolute cell positions into relative motion for the platform's mouse, with the caller's
 * tracker carrying the last position from one report to the next.
 */
#include "hosts/terminal/pointer_motion.h"

#include "platform/mouse.h"

namespace hosts {

void ApplyPointerReport(PointerTracker& tracker, const PointerReport& report) {
  if (tracker.known) {
    // Going from column 10 to column 12 gives dx = 16. The motion is sent before the switch below,
    // so a button changes at the new position.
    const int dx = (report.column - tracker.column) * DriverUnitsPerCell;
    const int dy = (report.row - tracker.row) * DriverUnitsPerCell;
    if (dx != 0 || dy != 0) platform::MouseMotion(dx, dy);
  }
  // Stored after the first report too, which gives the second one a position to measure from.
  tracker = {true, report.column, report.row};

  using Change = PointerReport::Change;
  using platform::MouseButton;
  switch (report.change) {
    case Change::Move: break;
    case Change::LeftDown: platform::MouseButtonChange(MouseButton::Left, true); break;
    case Change::LeftUp: platform::MouseButtonChange(MouseButton::Left, false); break;
    case Change::RightDown: platform::MouseButtonChange(MouseButton::Right, true); break;
    case Change::RightUp: platform::MouseButtonChange(MouseButton::Right, false); break;
    case Change::AnyUp:
      // Only buttons that are down can come up, so this releases what was held.
      platform::MouseButtonChange(MouseButton::Left, false);
      platform::MouseButtonChange(MouseButton::Right, false);
      break;
  }
}

}  // namespace hosts
