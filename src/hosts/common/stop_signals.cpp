#include "hosts/common/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace hosts {
namespace {

// Signals that ask a process to end, whose default action is to end it:
// the user's (Ctrl+C, kill, a closed terminal), the timers', the resource
// limits', a reader gone from a pipe, and the real-time ones (added when
// caught, their numbers being the C library's to say).
constexpr int AskingSignals[] = {SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                 SIGUSR2,   SIGALRM, SIGPIPE,   SIGXCPU, SIGXFSZ,
                                 SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
// Faults of the program itself, or its own abort.
constexpr int FaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

enum class Caught : unsigned char { No, Stop, Crash };

// Everything the handlers touch: written before they are installed.
volatile sig_atomic_t pending = 0;
RestoreFromSignal restore = nullptr;
int wake_fd = -1;
bool again_ends_process = true;
bool catching = false;
Caught caught[NSIG];
struct sigaction previous[NSIG];

void Restore() {
  if (restore != nullptr) restore();
}

void OnStopSignal(int signal) {
  if (pending != 0 && again_ends_process) {
    // The first one has not been taken up: the program is not polling, so
    // end it here rather than leave the user without a way out.
    Restore();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  if (pending == 0) pending = signal;
  if (wake_fd >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd, &byte, 1);
    errno = saved_errno;
  }
}

void OnCrash(int signal, siginfo_t* info, void*) {
  Restore();
  ::sigaction(signal, &previous[signal], nullptr);
  // A fault happens again when the handler returns, now to the previous
  // handler; a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void CatchStop(int signal) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  // One that is ignored (nohup's SIGHUP) or handled by someone else does
  // not end the process: it stays as it is.
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  if (::sigaction(signal, &stop, &previous[signal]) == 0) caught[signal] = Caught::Stop;
}

void CatchCrash(int signal) {
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  if (::sigaction(signal, &crash, &previous[signal]) == 0) caught[signal] = Caught::Crash;
}

}  // namespace

std::vector<int> StopSignalNumbers() {
  std::vector<int> signals(std::begin(AskingSignals), std::end(AskingSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

std::vector<int> CrashSignalNumbers() { return {std::begin(FaultSignals), std::end(FaultSignals)}; }

void CatchStopSignals(const StopSignalOptions& options) {
  if (catching) ReleaseStopSignals();
  pending = 0;
  restore = options.restore;
  wake_fd = options.wake_fd;
  again_ends_process = options.again_ends_process;
  for (const int signal : StopSignalNumbers()) CatchStop(signal);
  if (options.crashes) {
    for (const int signal : FaultSignals) CatchCrash(signal);
  }
  catching = true;
}

void ReleaseStopSignals() {
  if (!catching) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (caught[signal] == Caught::No) continue;
    ::sigaction(signal, &previous[signal], nullptr);
    caught[signal] = Caught::No;
  }
  catching = false;
  restore = nullptr;
  wake_fd = -1;
  again_ends_process = true;
}

int PendingStopSignal() { return pending; }

}  // namespace hosts
