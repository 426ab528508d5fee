/*
 * Gives the terminal back from a signal handler or at exit, and wakes a waiting poll through a
 * pipe. Handlers and normal code share the static state below, so the restore data must be
 * recorded before arming: a handler that finds armed set uses it at once.
 */
#include "hosts/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "hosts/common/stop_signals.h"
#include "hosts/terminal/standard_error.h"
#include "output/files.h"

namespace hosts {
namespace {

// Everything the signal handlers touch: written before they are armed,
// read by them with nothing but async-signal-safe calls.
constexpr std::size_t RestoreCapacity = 1024;
char restore_bytes[RestoreCapacity];
std::size_t restore_length = 0;
termios saved_termios{};
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t armed = 0;

void AtExit() { RestoreTerminalFromSignal(); }

}  // namespace

bool CatchTerminalSignals() {
  // Non-blocking matters at both ends: the drain loop stops when the pipe is empty, and a
  // handler's write cannot hang when it is full.
  if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  CatchStopSignals({RestoreTerminalFromSignal, wake_pipe[1], true});
  return true;
}

void ReleaseTerminalSignals() {
  ReleaseStopSignals();
  for (int& fd : wake_pipe) {
    if (fd >= 0) ::close(fd);
    // With -1 here, a second release closes nothing and WakeFromSignal returns early.
    fd = -1;
  }
}

void RecordTerminalRestore(std::string_view bytes, const termios& settings) {
  restore_length = std::min(bytes.size(), RestoreCapacity);
  std::memcpy(restore_bytes, bytes.data(), restore_length);
  saved_termios = settings;
}

void ArmTerminalRestore() {
  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(AtExit) == 0;
  armed = 1;
}

void DisarmTerminalRestore() { armed = 0; }

void RestoreTerminalFromSignal() {
  if (armed == 0) return;
  // Cleared before the writing, so a signal landing during it, or AtExit afterwards, returns at
  // the check above.
  armed = 0;
  output::WriteAll(STDOUT_FILENO, std::string_view(restore_bytes, restore_length));
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
  PutStandardErrorBackFromSignal();
}

int WakePipe() { return wake_pipe[0]; }

void WakeFromSignal() {
  if (wake_pipe[1] < 0) return;
  // The interrupted code may be about to read errno, which write can change.
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void DrainWakePipe() {
  char drain[64];
  while (::read(wake_pipe[0], drain, sizeof(drain)) > 0) {}
}

}  // namespace hosts
