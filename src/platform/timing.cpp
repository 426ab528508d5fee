#include "platform/timing.h"

#include "platform/host.h"

namespace platform {
namespace {

Micros now = 0;
uint64_t busy_wait_iterations = 0;

}  // namespace

Micros Now() { return now; }

void AdvanceTime(Micros amount) {
  now += amount;
  CurrentHost().TimeAdvanced();
}

void CatchUpTo(Micros moment) {
  if (moment > now) now = moment;
}

void BusyWaitIteration() {
  ++busy_wait_iterations;
  AdvanceTime(BusyWaitQuantum);
}

uint64_t BusyWaitIterations() { return busy_wait_iterations; }

void ResetTime() {
  now = 0;
  busy_wait_iterations = 0;
}

}  // namespace platform
