// The host: whatever presents our PC to the user (a window, a terminal, or
// nothing at all) and feeds it input and time. The one place with dynamic
// dispatch; chosen once at start.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

// Thrown by a host to end the program from inside one of its polls: the window
// was closed, Ctrl+C was pressed, a script ran out. Carries the exit status.
struct HostExit {
  int status;
};

enum class PollKind : uint8_t {
  KeyTest,  // is a key waiting?
  KeyRead,  // waiting inside a key read
  Mouse,    // a mouse driver query
};

class Host {
 public:
  virtual ~Host() = default;

  // The program asks for input. Move pending events into the keyboard buffer
  // and the mouse driver, present the screen when a frame is due, and when
  // polls keep finding nothing, wait for input or the next frame instead of
  // letting the program spin.
  virtual void Poll(PollKind kind) = 0;

  // Emulated time has moved forward (a delay or a busy-wait). Interactive hosts
  // keep pace with real time here, presenting and taking events meanwhile.
  virtual void TimeAdvanced() {}

  // A byte was written to an I/O port, at the current emulated time.
  virtual void PortWritten(uint16_t /*port*/, uint8_t /*value*/) {}

  // The timer tone went on at this frequency, or off (0), at the current time.
  virtual void ToneChanged(uint16_t /*hertz*/) {}

  // The console wrote a character at the cursor, over the one there before.
  virtual void CharacterWritten(uint8_t /*character*/, uint8_t /*replaced*/) {}

  // A block is about to be copied into the text screen at once (a saved
  // screen put back): what the screen shows now is about to go.
  virtual void TextScreenCopying() {}

  // The video mode was set (memory cleared, colours reset).
  virtual void VideoModeSet(uint8_t /*mode*/) {}

  // The time of day for the DOS clock. The default reads the system's local time.
  virtual TimeOfDay LocalTime();

  // The program has ended with this status (not called when the host itself
  // ended it). A host may keep the last screen up for the user here.
  virtual void ProgramEnded(int /*status*/) {}
};

// The host the program on this thread talks to. Until one is attached a quiet
// host stands in, which delivers no input and keeps no time. A host is called
// on the thread that attached it, the thread whose machine it presents, and
// only there: a thread of its own (an audio callback) sees another machine.
Host& CurrentHost();
void AttachHost(Host* host);

}  // namespace platform
