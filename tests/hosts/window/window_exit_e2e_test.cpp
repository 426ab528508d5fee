// How the window's program ends on an X server (Xvfb): a start-up failure
// waits in the window for a key; closing the window, another client
// destroying it, Ctrl+C and every signal that asks it to stop end it with
// the status a shell expects.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>

#include "support/run_binary.h"
#include "window_end_to_end.h"

namespace {

using namespace std::chrono_literals;
using window_testing::Child;
using window_testing::Clock;
using window_testing::StepTimeout;
using window_testing::WindowEndToEnd;

TEST_F(WindowEndToEnd, AStartUpFailureStaysInTheWindowUntilAKey) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--machine", "cga"},
                ProgramEnv(), dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "") << testing_support::ReadFile(dir_.File("ombrith.err"));
  Xdotool({"windowfocus", "--sync", window});
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(program.ExitStatus()) << "ended without waiting";
  // A key the program took before its message went up does not count (a
  // slow build may still be on its way there), so press until one does.
  const auto until = Clock::now() + StepTimeout;
  while (!program.ExitStatus() && Clock::now() < until) {
    Xdotool({"key", "space"});
    program.WaitFor(300ms);
  }
  ASSERT_TRUE(program.ExitStatus()) << "still waiting";
  EXPECT_EQ(*program.ExitStatus(), 1);
  EXPECT_NE(testing_support::ReadFile(dir_.File("ombrith.err"))
                .find("Requires 320x200x256 Color \"MCGA\" mode."),
            std::string::npos);
}

TEST_F(WindowEndToEnd, ClosingTheWindowEndsTheProgramWithStatusZero) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  AskToClose(std::stoul(window));
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
}

TEST_F(WindowEndToEnd, AWindowDestroyedByAnotherClientIsAClose) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"},
                ProgramEnv({"OMBRITH_PRESENT_LOG=" + dir_.File("frames.log")}), dir_.path(),
                dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  // Once the program shows its splash: the window is mapped a moment
  // before SDL has finished making it.
  WaitForFirstPresent(program);
  const std::string window = WaitForWindow(program);
  ASSERT_NE(window, "");
  Xdotool({"windowclose", window});
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 0) << testing_support::ReadFile(dir_.File("ombrith.err"));
  const std::string err = testing_support::ReadFile(dir_.File("ombrith.err"));
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
}

TEST_F(WindowEndToEnd, CtrlCInTheShellEndsTheProgramWithStatus130) {
  Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                dir_.path(), dir_.File("ombrith.err"));
  ASSERT_TRUE(program.Started());
  ASSERT_NE(WaitForWindow(program), "");
  program.Signal(SIGINT);
  ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
  EXPECT_EQ(*program.ExitStatus(), 130) << testing_support::ReadFile(dir_.File("ombrith.err"));
}

TEST_F(WindowEndToEnd, EverySignalThatAsksItToStopClosesTheWindowWithStatus128PlusTheSignal) {
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(testing::Message() << "signal " << signal);
    Child program({testing_support::OmbrithBinary(), "--ui", "window", "--mute"}, ProgramEnv(),
                  dir_.path(), dir_.File("ombrith.err"));
    ASSERT_TRUE(program.Started());
    ASSERT_NE(WaitForWindow(program), "");
    program.Signal(signal);
    ASSERT_TRUE(program.WaitFor(StepTimeout)) << "still running";
    EXPECT_EQ(*program.ExitStatus(), 128 + signal)
        << testing_support::ReadFile(dir_.File("ombrith.err"));
  }
}

}  // namespace
