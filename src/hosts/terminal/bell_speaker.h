// The speaker in a terminal that has no sound device to play it on: the
// terminal's bell rings when a tone goes on (the beep of the exit screen);
// the sweep's port toggles, which no bell can follow, stay silent.
#pragma once

#include <functional>

#include "hosts/common/speaker_output.h"

namespace hosts {

class BellSpeaker final : public SpeakerOutput {
 public:
  explicit BellSpeaker(std::function<void()> ring) : ring_(std::move(ring)) {}

  void PortWritten(platform::Micros, uint8_t) override {}
  void ToneChanged(platform::Micros, uint16_t hertz) override {
    if (hertz != 0 && ring_) ring_();
  }

 private:
  std::function<void()> ring_;
};

}  // namespace hosts
