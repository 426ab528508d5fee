// Where the speaker's events go to be heard: the synthesiser behind an audio
// device, or, in a terminal without one, the terminal's bell.
#pragma once

#include <cstdint>

#include "platform/timing.h"

namespace hosts {

class SpeakerOutput {
 public:
  virtual ~SpeakerOutput() = default;
  // At the given emulated time. Called from the program's thread.
  virtual void PortWritten(platform::Micros at, uint8_t value) = 0;
  virtual void ToneChanged(platform::Micros at, uint16_t hertz) = 0;
};

}  // namespace hosts
