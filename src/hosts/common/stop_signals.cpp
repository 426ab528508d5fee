#include "hosts/common/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace hosts {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// Everything the handlers touch: written before they are installed.
volatile sig_atomic_t pending = 0;
RestoreFromSignal restore = nullptr;
int wake_fd = -1;
bool caught = false;
bool crashes_caught = false;
struct sigaction previous_stop[std::size(StopSignals)];
struct sigaction previous_crash[std::size(CrashSignals)];

void Restore() {
  if (restore != nullptr) restore();
}

void OnStopSignal(int signal) {
  if (pending != 0) {
    // The first one has not been taken up: the program is not polling, so
    // end it here rather than leave the user without a way out.
    Restore();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  pending = signal;
  if (wake_fd >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd, &byte, 1);
    errno = saved_errno;
  }
}

void OnCrash(int signal, siginfo_t* info, void*) {
  Restore();
  for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
    if (CrashSignals[i] == signal) ::sigaction(signal, &previous_crash[i], nullptr);
  }
  // A fault happens again when the handler returns, now to the previous
  // handler; a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

}  // namespace

void CatchStopSignals(const StopSignalOptions& options) {
  if (caught) ReleaseStopSignals();
  pending = 0;
  restore = options.restore;
  wake_fd = options.wake_fd;

  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &stop, &previous_stop[i]);

  crashes_caught = options.crashes;
  if (crashes_caught) {
    struct sigaction crash {};
    crash.sa_sigaction = OnCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_SIGINFO;
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) ::sigaction(CrashSignals[i], &crash, &previous_crash[i]);
  }
  caught = true;
}

void ReleaseStopSignals() {
  if (!caught) return;
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &previous_stop[i], nullptr);
  if (crashes_caught) {
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) ::sigaction(CrashSignals[i], &previous_crash[i], nullptr);
  }
  caught = false;
  crashes_caught = false;
  restore = nullptr;
  wake_fd = -1;
}

int PendingStopSignal() { return pending; }

}  // namespace hosts
