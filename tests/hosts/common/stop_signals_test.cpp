/*
 * Raises real signals and checks which are caught, what is noted, and that the earlier handlers
 * return. Signal actions belong to the whole process, so each test starts with the stop signals at
 * their defaults and releases its catch at the end. Cases that must end the process run in the
 * child of a death test, where a line on standard error shows that the restore function ran.
 */
#include "hosts/common/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What a front end's restore would do, seen from outside: a line on
// standard error, written with async-signal-safe calls only.
void RestoreMarker() {
  static const char line[] = "restored\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof(line) - 1);
}

struct sigaction ActionOf(int signal) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action;
}

// sigabbrev_np returns null for real-time signals; these are numbered from SIGRTMIN, which itself
// becomes RT0.
std::string Name(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return name != nullptr ? name : "RT" + std::to_string(signal - SIGRTMIN);
}

// The test runner may have handed some down ignored.
void DefaultActions(const std::vector<int>& signals) {
  for (const int signal : signals) ::signal(signal, SIG_DFL);
}

// A signal left ignored would not be caught, and a test that raises it would see nothing pending,
// hence the defaults first.
class StopSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { DefaultActions(hosts::StopSignalNumbers()); }
  void TearDown() override { hosts::ReleaseStopSignals(); }
};

TEST_F(StopSignalsTest, EverySignalThatEndsTheProcessByDefaultIsOneOrTheOther) {
  const std::vector<int> stop = hosts::StopSignalNumbers();
  const std::vector<int> crash = hosts::CrashSignalNumbers();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX}) {
    EXPECT_EQ(std::count(stop.begin(), stop.end(), signal), 1) << Name(signal);
  }
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    EXPECT_EQ(std::count(crash.begin(), crash.end(), signal), 1) << Name(signal);
  }
  // Those that stop, continue or are ignored by default are not caught, nor
  // those no handler can catch.
  for (const int signal :
       {SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH, SIGKILL, SIGSTOP}) {
    EXPECT_EQ(std::count(stop.begin(), stop.end(), signal) +
                  std::count(crash.begin(), crash.end(), signal),
              0)
        << Name(signal);
  }
}

TEST_F(StopSignalsTest, AStopSignalIsNotedAndWakesTheWait) {
  for (const int signal : hosts::StopSignalNumbers()) {
    SCOPED_TRACE(Name(signal));
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    // Each round needs a fresh catch, since a second stop signal while one is noted ends the
    // process. raise returns only after the handler has run, so the result can be checked straight
    // away.
    hosts::CatchStopSignals({nullptr, wake[1], false});
    EXPECT_EQ(hosts::PendingStopSignal(), 0);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(hosts::PendingStopSignal(), signal);
    char byte = 0;
    // The write end is still open here, so this read blocks if the handler wrote nothing.
    EXPECT_EQ(::read(wake[0], &byte, 1), 1);
    hosts::ReleaseStopSignals();
    EXPECT_EQ(ActionOf(signal).sa_handler, SIG_DFL);
    ::close(wake[0]);
    ::close(wake[1]);
  }
}

TEST_F(StopSignalsTest, CatchingAgainStartsAfresh) {
  hosts::CatchStopSignals({});
  ASSERT_EQ(::raise(SIGTERM), 0);
  // No release comes between, so this catch finds its own handler in place and must not save it as
  // the earlier one.
  hosts::CatchStopSignals({});
  EXPECT_EQ(hosts::PendingStopSignal(), 0);
  hosts::ReleaseStopSignals();
  // The handlers before the first catch come back, not ours.
  EXPECT_EQ(ActionOf(SIGTERM).sa_handler, SIG_DFL);
}

TEST_F(StopSignalsTest, AnIgnoredOrHandledSignalIsLeftAsItIs) {
  struct sigaction mine {};
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  ::sigaction(SIGUSR1, &mine, nullptr);
  ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  hosts::CatchStopSignals({});
  EXPECT_EQ(ActionOf(SIGUSR1).sa_handler, mine.sa_handler);
  EXPECT_EQ(ActionOf(SIGHUP).sa_handler, SIG_IGN);
  ASSERT_EQ(::raise(SIGHUP), 0);
  ASSERT_EQ(::raise(SIGUSR1), 0);
  EXPECT_EQ(hosts::PendingStopSignal(), 0);
  hosts::ReleaseStopSignals();
  EXPECT_EQ(ActionOf(SIGUSR1).sa_handler, mine.sa_handler);
  EXPECT_EQ(ActionOf(SIGHUP).sa_handler, SIG_IGN);
  // Release leaves both signals as it found them, so the test has to undo its own two settings.
  DefaultActions({SIGUSR1, SIGHUP});
}

TEST_F(StopSignalsTest, WithoutCrashesTheCrashSignalsAreLeftAlone) {
  // Compared with what was there before rather than with SIG_DFL, as a sanitizer may have
  // installed handlers of its own.
  std::vector<void (*)(int)> before;
  for (const int signal : hosts::CrashSignalNumbers())
    before.push_back(ActionOf(signal).sa_handler);
  hosts::CatchStopSignals({});
  std::vector<void (*)(int)> after;
  for (const int signal : hosts::CrashSignalNumbers()) after.push_back(ActionOf(signal).sa_handler);
  EXPECT_EQ(after, before);
}

using StopSignalsDeathTest = StopSignalsTest;

// SIGTERM is only noted and prints nothing; SIGINT then restores and kills the child. Had it gone
// on, the extra line would break the pattern and the child would end with a status, not a signal.
TEST_F(StopSignalsDeathTest, ASecondStopSignalRestoresAndEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        hosts::CatchStopSignals({RestoreMarker, -1, false});
        ::raise(SIGTERM);
        ::raise(SIGINT);
        std::fputs("went on\n", stderr);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGINT), "^restored\n$");
}

// A sanitizer takes some faults over, reports them and exits in its own way.
bool TakenBySanitizer(int signal) {
#if defined(__SANITIZE_ADDRESS__)
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
#else
  (void)signal;
  return false;
#endif
}

TEST_F(StopSignalsDeathTest, ACrashSignalRestoresAndTakesItsCourse) {
  for (const int signal : hosts::CrashSignalNumbers()) {
    SCOPED_TRACE(Name(signal));
    const auto crash = [signal] {
      hosts::CatchStopSignals({RestoreMarker, -1, true});
      ::raise(signal);
      // Reached only if the signal did not end the child; status 0 fails either expectation below.
      std::_Exit(0);
    };
    if (TakenBySanitizer(signal)) {
      EXPECT_DEATH(crash(), "^restored\n");
    } else {
      EXPECT_EXIT(crash(), testing::KilledBySignal(signal), "^restored\n");
    }
  }
}

// A raised signal comes once, but a faulting write runs again when the handler returns, and so
// reaches the handler put back. volatile keeps the compiler from dropping a write whose result is
// never read.
TEST_F(StopSignalsDeathTest, ARealFaultRestoresAndReachesTheHandlerBefore) {
  // A write to a page that takes none: the fault comes again once our
  // handler has put the previous one back (the system's, or a sanitizer's).
  EXPECT_DEATH(
      {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        hosts::CatchStopSignals({RestoreMarker, -1, true});
        *static_cast<volatile int*>(page) = 1;
        std::_Exit(0);
      },
      "^restored\n");
}

}  // namespace
