/*
 * Keeps the SIGWINCH handler down to a flag and a wake-up, and leaves asking for the new size to
 * ordinary code.
 */
#include "hosts/terminal/terminal_resize.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hosts/terminal/terminal_signals.h"

namespace hosts {
namespace {

volatile sig_atomic_t resized = 0;
struct sigaction previous_winch;

void OnResize(int) {
  resized = 1;
  WakeFromSignal();
}

}  // namespace

void CatchResize() {
  resized = 0;
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, &previous_winch);
}

void ReleaseResize() { ::sigaction(SIGWINCH, &previous_winch, nullptr); }

bool TakeResize() {
  if (resized == 0) return false;
  // Cleared before the caller asks for the size, so a resize that arrives in between sets it again
  // and is taken at the next poll.
  resized = 0;
  return true;
}

std::optional<TerminalSize> QueryTerminalSize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

}  // namespace hosts
