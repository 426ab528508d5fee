// The terminal's size, and its changes: SIGWINCH notes a resize (and wakes
// a wait) for the host to take up at its next poll.
#pragma once

#include <optional>

namespace hosts {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixel_width = 0;  // of the whole text area, 0 when the terminal does not say
  int pixel_height = 0;
};

void CatchResize();
void ReleaseResize();
// Whether the terminal was resized since the last call.
bool TakeResize();

// What the terminal on standard output says of its size; nothing when it
// says nothing useful.
std::optional<TerminalSize> QueryTerminalSize();

}  // namespace hosts
