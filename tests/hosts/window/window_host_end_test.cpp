// How the program ends in the window host, on SDL's dummy video driver:
// closing the window and the stop signals end it with their status; after
// a failed start the message stays, its cursor blinking, until a key or a
// close; after Quit the window does not wait.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>

#include "hosts/common/stop_signals.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/manual_clock.h"
#include "window_host_fixture.h"

namespace {

using window_testing::WindowHostTest;

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  try {
    Host().Poll(platform::PollKind::KeyRead);
    FAIL() << "the program went on";
  } catch (const platform::HostExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST_F(WindowHostTest, AStopSignalEndsTheProgramWithStatus128PlusTheSignal) {
  for (const int signal : hosts::StopSignalNumbers()) {
    ::signal(signal, SIG_DFL);  // as the system starts a program
    Start({});
    ASSERT_EQ(::raise(signal), 0);
    try {
      Host().Poll(platform::PollKind::KeyRead);
      FAIL() << "the program went on after signal " << signal;
    } catch (const platform::HostExit& exit) {
      EXPECT_EQ(exit.status, 128 + signal);
    }
  }
  // Once the window is gone, the signals are the system's again.
  host_.reset();
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(WindowHostTest, AfterAFailedStartTheMessageStaysUntilAKey) {
  platform::WriteLine();
  platform::WriteLine("Not enough memory for OMBRITH.");
  Focus();
  KeyDown(SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key
  KeyDown(SDLK_SPACE);
  Text(" ");
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(1);
  EXPECT_GT(Host().Presents(), before);
  EXPECT_EQ(Host().Shown().text, output::CaptureScreen().text);
  // Nothing of it was left for anyone else.
  SDL_Event e;
  EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
}

TEST_F(WindowHostTest, WhileTheMessageWaitsTheCursorBlinks) {
  platform::WriteLine();
  platform::WriteLine("Not enough memory for OMBRITH.");  // the cursor stands visible below
  ASSERT_TRUE(platform::CursorVisible());
  Focus();
  // A key after 0.6 s, by which time the cursor has turned at least twice:
  // on a clock of the test's, so however busy the machine is.
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  const auto key_at = clock.Now() + std::chrono::milliseconds(600);
  bool pressed = false;
  clock.on_advance = [&](testing_support::ManualClock::Clock::time_point now) {
    if (pressed || now < key_at) return;
    pressed = true;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
  };
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(1);
  EXPECT_TRUE(pressed);
  EXPECT_GE(Host().Presents(), before + 3);
  Host().UseClock(hosts::SystemClock());
}

TEST_F(WindowHostTest, AfterAFailedStartClosingTheWindowEndsTheWait) {
  // On a clock of the test's: the window is closed a while into the wait; a
  // key, long after, would end a wait that the close did not.
  Focus();
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  const auto close_at = clock.Now() + std::chrono::milliseconds(600);
  const auto key_at = clock.Now() + std::chrono::seconds(5);
  bool closed = false;
  bool key_sent = false;
  clock.on_advance = [&](testing_support::ManualClock::Clock::time_point now) {
    SDL_Event e{};
    if (!closed && now >= close_at) {
      closed = true;
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    } else if (closed && !key_sent && now >= key_at) {
      key_sent = true;
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_SPACE;
      SDL_PushEvent(&e);
    }
  };
  Host().ProgramEnded(1);
  const auto ended_at = clock.Now();
  clock.on_advance = nullptr;
  Host().UseClock(hosts::SystemClock());
  EXPECT_TRUE(closed) << "the wait ended before the window was closed";
  EXPECT_FALSE(key_sent) << "closing the window did not end the wait; the key did";
  EXPECT_LT(ended_at - close_at, std::chrono::milliseconds(250));
  SDL_Event e;
  EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0)
      << "the close was left unread";
}

TEST_F(WindowHostTest, AfterQuitTheWindowDoesNotWait) {
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(0);
  EXPECT_EQ(Host().Presents(), before);
}

}  // namespace
