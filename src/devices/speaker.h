// The speaker sweep: a square wave on port 61h whose half-period, counted in
// busy-wait iterations, moves by one from step to step.
#pragma once

#include <cstdint>

namespace devices {

void SpeakerSweep(int16_t StartDelay, int16_t StopDelay, int16_t CyclesPerStep);

}  // namespace devices
