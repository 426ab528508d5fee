#include "devices/speaker.h"

#include "platform/ports.h"
#include "platform/timing.h"

namespace devices {

// Nothing but the counted loop sets the pitch, so it scales with the machine
// as it always has. The port is read once: every write is that byte with the
// data bit flipped or not, and each step flips it an even number of times, so
// the speaker ends as it was found.
void SpeakerSweep(int16_t StartDelay, int16_t StopDelay, int16_t CyclesPerStep) {
  uint8_t port = platform::PortIn(platform::SpeakerPort);
  // Wide enough that a large cycle count cannot wrap round to "none".
  const int32_t toggles_per_step = 2 * static_cast<int32_t>(CyclesPerStep);
  const int step = StartDelay > StopDelay ? -1 : 1;
  for (int half_period = StartDelay; half_period != StopDelay; half_period += step) {
    for (int32_t toggle = 0; toggle < toggles_per_step; ++toggle) {
      port ^= platform::SpeakerDataBit;
      platform::PortOut(platform::SpeakerPort, port);
      for (int i = 0; i < half_period; ++i) platform::BusyWaitIteration();
    }
  }
}

}  // namespace devices
