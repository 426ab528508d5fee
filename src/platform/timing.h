// Emulated time. It moves only through the program's delays and busy-waits,
// and through the host bringing it up to real time while the program is idle.
// Interactive hosts keep it in step with real time; the headless host lets it
// run as fast as the program goes (virtual time).
#pragma once

#include <cstdint>

namespace platform {

using Micros = uint64_t;

// One empty iteration of a busy-wait loop takes this long on our machine.
inline constexpr Micros BusyWaitQuantum = 4;

Micros Now();

// Moves emulated time forward by the given amount and hands control to the host.
void AdvanceTime(Micros amount);

// For hosts: moves emulated time forward to the given moment, if it lies ahead.
// Does not call back into the host.
void CatchUpTo(Micros moment);

// One iteration of an empty busy-wait loop. A call of its own, with an effect
// on the machine's time, so no compiler can take the loop away.
void BusyWaitIteration();
uint64_t BusyWaitIterations();

}  // namespace platform
