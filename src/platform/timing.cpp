/*
 * Delays and busy-waits add to one clock, then let the host run.
 */
#include "platform/timing.h"

#include "platform/host.h"
#include "platform/machine_state.h"

namespace platform {

Micros Now() { return Pc.clock.now; }

void AdvanceTime(Micros amount) {
  Pc.clock.now += amount;
  CurrentHost().TimeAdvanced();
}

void CatchUpTo(Micros moment) {
  // A moment already passed is ignored, so a late host never turns time back.
  if (moment > Pc.clock.now) Pc.clock.now = moment;
}

void BusyWaitIteration() {
  ++Pc.clock.busy_wait_iterations;
  AdvanceTime(BusyWaitQuantum);
}

uint64_t BusyWaitIterations() { return Pc.clock.busy_wait_iterations; }

}  // namespace platform
