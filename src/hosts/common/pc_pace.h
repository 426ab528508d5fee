// The time the program's work would have taken on a PC of its day. Our PC
// computes a landscape in well under a millisecond, so a Generate's progress
// box would come and go unseen. A host that keeps the PC's pace charges
// emulated time for the work it sees being done: each progress mark of a
// generation, and the box a command shows while it works without a word to
// the user. The program's code and results stay the same; only the time
// it is seen to take changes.
#pragma once

#include <cstdint>

#include "platform/timing.h"

namespace hosts {

enum class Pace : uint8_t {
  Pc,       // as on a PC of the time: a Generate about 1.5 s, a Flip or an Invert about 0.3 s
  Instant,  // as fast as this machine goes
};

class PcPace {
 public:
  // 665 marks in 1.5 s; a view change's box up for 0.3 s.
  static constexpr platform::Micros MarkTime = 2'256;
  static constexpr platform::Micros BoxTime = 300'000;

  explicit PcPace(Pace pace = Pace::Instant) : pace_(pace) {}
  void Set(Pace pace) { pace_ = pace; }

  // What the host saw, each returning the emulated time it stands for on
  // the PC (none under Pace::Instant).
  platform::Micros CharacterWritten(uint8_t character, uint8_t replaced);
  platform::Micros TextScreenCopying();
  // The program asked for input or let time pass: it was not working.
  void Waited() { written_since_wait_ = false; }

 private:
  Pace pace_;
  bool written_since_wait_ = false;
};

}  // namespace hosts
