// The signals that end a program run by the window or the terminal front
// end. A signal that asks the program to stop (Ctrl+C in a shell, kill) is
// noted and taken up at the front end's next poll, which ends the program
// cleanly with status 128 + the signal; a second one, should the program not
// get to the first, gives the user's surroundings back and ends the process
// at once. A crash gives them back from the handler and then takes its
// course, to whatever handled it before (the system's core dump, a
// sanitizer's report).
#pragma once

#include <vector>

namespace hosts {

// Gives back what the front end took (the terminal's modes, say). Runs in a
// signal handler: async-signal-safe calls only.
using RestoreFromSignal = void (*)();

struct StopSignalOptions {
  RestoreFromSignal restore = nullptr;  // at a crash, and at a second stop signal; may be null
  int wake_fd = -1;  // a byte is written here when a stop signal comes, to end a wait; -1 for none
  bool crashes = false;  // also catch the crash signals
  // Whether a second stop signal before the first is taken up ends the
  // process at once. A batch's worker, which takes it up only between
  // landscapes, notes it and finishes the file it is writing instead.
  bool again_ends_process = true;
};

// Every signal whose default action ends the process and that a handler can
// catch: those that ask it to stop, and the crashes.
std::vector<int> StopSignalNumbers();
std::vector<int> CrashSignalNumbers();

// Installs the handlers; ReleaseStopSignals puts the previous ones back. A
// stop signal that is ignored or handled already when they are installed
// is left as it is.
void CatchStopSignals(const StopSignalOptions& options);
void ReleaseStopSignals();

// The first stop signal since CatchStopSignals, or 0.
int PendingStopSignal();

// The signals caught for the life of the object.
class CaughtStopSignals {
 public:
  explicit CaughtStopSignals(const StopSignalOptions& options) { CatchStopSignals(options); }
  ~CaughtStopSignals() { ReleaseStopSignals(); }
  CaughtStopSignals(const CaughtStopSignals&) = delete;
  CaughtStopSignals& operator=(const CaughtStopSignals&) = delete;
};

}  // namespace hosts
