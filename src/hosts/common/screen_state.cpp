/*
 * Copies the machine's display state into a ScreenState, so that two moments can be compared
 * later.
 */
#include "hosts/common/screen_state.h"

#include <cstring>

#include "platform/memory.h"

namespace hosts {

void CaptureScreen(ScreenState& s) {
  // The destination sets the count: text memory must hold at least 4000 bytes, frame memory 64000.
  std::memcpy(s.text.data(), platform::TextMemory().data(), s.text.size());
  std::memcpy(s.frame.data(), platform::FrameMemory().data(), s.frame.size());
  s.dac = platform::Dac();
  s.mode = platform::VideoMode();
  s.cursor = platform::Cursor();
}

ScreenState CaptureScreen() {
  ScreenState s;
  CaptureScreen(s);
  return s;
}

bool LooksDifferent(const ScreenState& a, const ScreenState& b) {
  if (a.mode != b.mode) return true;
  // The modes are equal by now, so asking a answers for b too.
  if (a.Graphics()) return a.frame != b.frame || a.dac != b.dac;
  return a.text != b.text || a.cursor.row != b.cursor.row || a.cursor.column != b.cursor.column ||
         a.cursor.shape != b.cursor.shape;
}

}  // namespace hosts
