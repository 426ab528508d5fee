// The terminal's part in the stop signals: what gives the terminal back from
// a signal handler or at exit (the bytes that undo our modes, the tty's
// settings, standard error), and the pipe that wakes a wait when a signal
// comes.
#pragma once

#include <termios.h>

#include <string_view>

namespace hosts {

// Opens the wake pipe and catches the stop and crash signals.
// False, with errno set, when the pipe cannot be made.
bool CatchTerminalSignals();
void ReleaseTerminalSignals();

// What RestoreTerminalFromSignal sends and sets, recorded while nothing
// can restore yet. The bytes are cut at a kilobyte.
void RecordTerminalRestore(std::string_view bytes, const termios& settings);
// From here on, until the terminal is given back the normal way, a signal
// or exit() restores it.
void ArmTerminalRestore();
void DisarmTerminalRestore();
// The terminal back as it was, from anywhere: a signal handler, exit().
void RestoreTerminalFromSignal();

// The read end of the wake pipe, for poll; emptied by DrainWakePipe.
int WakePipe();
void WakeFromSignal();
void DrainWakePipe();

}  // namespace hosts
