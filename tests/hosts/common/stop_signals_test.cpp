#include "hosts/common/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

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

class StopSignalsTest : public ::testing::Test {
 protected:
  void TearDown() override { hosts::ReleaseStopSignals(); }
};

TEST_F(StopSignalsTest, AStopSignalIsNotedAndWakesTheWait) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    hosts::CatchStopSignals({nullptr, wake[1], false});
    EXPECT_EQ(hosts::PendingStopSignal(), 0);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(hosts::PendingStopSignal(), signal);
    char byte = 0;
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
  hosts::CatchStopSignals({});
  EXPECT_EQ(hosts::PendingStopSignal(), 0);
  hosts::ReleaseStopSignals();
  // The handlers before the first catch come back, not ours.
  EXPECT_EQ(ActionOf(SIGTERM).sa_handler, SIG_DFL);
}

TEST_F(StopSignalsTest, TheHandlersBeforeComeBack) {
  struct sigaction mine {};
  mine.sa_handler = [](int) {};
  sigemptyset(&mine.sa_mask);
  ::sigaction(SIGHUP, &mine, nullptr);
  hosts::CatchStopSignals({});
  EXPECT_NE(ActionOf(SIGHUP).sa_handler, mine.sa_handler);
  hosts::ReleaseStopSignals();
  EXPECT_EQ(ActionOf(SIGHUP).sa_handler, mine.sa_handler);
  ::signal(SIGHUP, SIG_DFL);
}

using StopSignalsDeathTest = StopSignalsTest;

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

TEST_F(StopSignalsDeathTest, ACrashSignalRestoresAndTakesItsCourse) {
  // SIGABRT: a sanitizer, which takes the faults over, leaves it be.
  EXPECT_EXIT(
      {
        hosts::CatchStopSignals({RestoreMarker, -1, true});
        ::raise(SIGABRT);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGABRT), "^restored\n");
}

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

TEST_F(StopSignalsTest, WithoutCrashesTheCrashSignalsAreLeftAlone) {
  const auto before = ActionOf(SIGSEGV).sa_handler;
  hosts::CatchStopSignals({});
  EXPECT_EQ(ActionOf(SIGSEGV).sa_handler, before);
}

}  // namespace
