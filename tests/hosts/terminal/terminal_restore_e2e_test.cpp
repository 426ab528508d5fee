// However the terminal front end ends, in a tmux pane: by a signal of any
// kind, by Ctrl+C, or failing at start-up, the terminal is left as it was
// and the shell gets the status.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "terminal_in_tmux.h"

namespace {

using terminal_testing::Contains;
using terminal_testing::TerminalInTmux;

TEST_F(TerminalInTmux, SignalsEndTheProgramWithTheTerminalRestored) {
  struct Case {
    int signal;
    int status;
  };
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer takes a crash signal over and exits in its own way.
  constexpr bool TakenBySanitizer = true;
#else
  constexpr bool TakenBySanitizer = false;
#endif
  std::vector<Case> cases = {{SIGTERM, 143},
                             {SIGHUP, 129},
                             {SIGQUIT, 131},
                             {SIGINT, 130},
                             {SIGSEGV, TakenBySanitizer ? -1 : 139}};
  // Every other signal whose default action ends the process: those that
  // ask it to stop end it cleanly, the crashes take their course.
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGRTMIN, SIGRTMAX}) {
    cases.push_back({signal, 128 + signal});
  }
  for (const int signal : {SIGABRT, SIGILL, SIGTRAP, SIGSYS})
    cases.push_back({signal, 128 + signal});
  cases.push_back({SIGBUS, TakenBySanitizer ? -1 : 128 + SIGBUS});
  cases.push_back({SIGFPE, TakenBySanitizer ? -1 : 128 + SIGFPE});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal);
    Start(80, 25);
    WaitForSplash();
    Pane().Keys({"Space"});
    WaitForMenu();
    ASSERT_EQ(::kill(ProgramPid(), c.signal), 0);
    WaitForShell();
    if (c.status >= 0) {
      EXPECT_EQ(Status(), c.status);
      ExpectTerminalRestored();
    } else {
      EXPECT_NE(Status(), 0);
      ExpectTerminalRestored(false);  // the sanitizer's report has scrolled it away
    }
  }
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramAsCtrlBreakDid) {
  Start(80, 25);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"C-c"});
  WaitForShell();
  EXPECT_EQ(Status(), 130);
  ExpectTerminalRestored();
}

TEST_F(TerminalInTmux, AStartUpFailureIsPrintedOnTheRestoredTerminal) {
  Start(80, 25, "--mute --machine cga");
  WaitForShell();
  EXPECT_EQ(Status(), 1);
  EXPECT_TRUE(Contains(Pane().Text(), "Requires 320x200x256 Color \"MCGA\" mode."))
      << Pane().Text();
  ExpectTerminalRestored();
}

}  // namespace
