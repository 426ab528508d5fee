#include "hosts/common/pc_pace.h"

namespace hosts {
namespace {

// The track of the progress box is filled with the medium shade first; each
// mark of the generator is the same shade written over it in its own colours.
constexpr uint8_t Shade = 177;

}  // namespace

platform::Micros PcPace::CharacterWritten(uint8_t character, uint8_t replaced) {
  written_since_wait_ = true;
  if (pace_ != Pace::Pc) return 0;
  return character == Shade && replaced == Shade ? MarkTime : 0;
}

// Text written, then the screen put back with no wait for input and no time
// let pass in between: a box stood there while the program worked (a Flip,
// an Invert). On the PC it stood long enough to be read.
platform::Micros PcPace::TextScreenCopying() {
  const bool worked = written_since_wait_;
  written_since_wait_ = false;
  return pace_ == Pace::Pc && worked ? BoxTime : 0;
}

}  // namespace hosts
