// The terminal reports where the pointer is, in cells; the PC's mouse driver
// wants relative motion and button changes. Each cell the pointer moves is 8
// driver units in that direction, so the program's pointer follows the
// terminal's wherever the two started.
#pragma once

#include "hosts/terminal/key_decoder.h"

namespace hosts {

struct PointerTracker {
  bool known = false;  // no report yet: the first one only tells where the pointer is
  int column = 0;
  int row = 0;
};

inline constexpr int DriverUnitsPerCell = 8;

// Moves the driver by the cells moved since the last report, then applies
// the report's button change.
void ApplyPointerReport(PointerTracker& tracker, const PointerReport& report);

}  // namespace hosts
