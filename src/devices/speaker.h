// The speaker sweep: a square wave on port 61h whose half-period, counted in
// busy-wait iterations, moves by one from step to step.
#pragma once

#include <cstdint>

namespace devices {

void SpeakerSweep(int16_t startDelay, int16_t stopDelay, int16_t cyclesPerStep);

}  // namespace devices
