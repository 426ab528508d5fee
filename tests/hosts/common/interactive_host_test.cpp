#include "hosts/common/interactive_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/timing.h"
#include "support/manual_clock.h"

namespace {

using std::chrono::milliseconds;
using Clock = hosts::HostClock::Clock;

// A host with no screen of its own: it counts how often it would block and
// what it presents, and takes one key when its clock reaches a given moment.
class CountingHost : public hosts::InteractiveHost {
 public:
  using InteractiveHost::InteractiveHost;
  int waits = 0;
  int presents = 0;
  int refreshes = 0;  // presents with nothing changed: a blink phase turned
  Clock::duration blink_phase{};  // zero: nothing blinks
  std::optional<Clock::time_point> key_at;

 protected:
  bool PumpEvents() override {
    if (!key_at || Now() < *key_at) return false;
    key_at.reset();
    platform::PushKey({'a', 0x1E});
    return true;
  }
  void WaitForEvents(Clock::duration) override { ++waits; }
  void Present(const hosts::ScreenState&, bool changed) override {
    ++presents;
    if (!changed) ++refreshes;
  }
  Clock::time_point NextRefresh(const hosts::ScreenState&, Clock::time_point now) const override {
    if (blink_phase == Clock::duration::zero()) return Clock::time_point::max();
    return Origin() + ((now - Origin()) / blink_phase + 1) * blink_phase;
  }
};

class InteractiveHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    platform::AttachHost(&host);
  }
  void TearDown() override {
    platform::AttachHost(nullptr);
    platform::ResetMachine();
  }
  void PollTimes(int n) {
    for (int i = 0; i < n; ++i) host.Poll(platform::PollKind::KeyTest);
  }
  testing_support::ManualClock clock;
  CountingHost host{clock};
};

TEST_F(InteractiveHostTest, AProgramThatKeepsFindingNothingIsMadeToWait) {
  PollTimes(63);
  EXPECT_EQ(host.waits, 0);
  PollTimes(10);
  EXPECT_EQ(host.waits, 10);
}

TEST_F(InteractiveHostTest, KeysLeftInTheBufferAreNoReasonToWait) {
  // Typed faster than the program reads them: it must get them at its pace,
  // not one at each wake-up.
  for (int i = 0; i < 3; ++i) platform::PushKey({'a', 0x1E});
  PollTimes(500);
  EXPECT_EQ(host.waits, 0);
  while (platform::PopKey()) {
  }
  PollTimes(64);
  EXPECT_EQ(host.waits, 1);
}

TEST_F(InteractiveHostTest, AWaitingProgramSeesEachBlinkPhaseOnceAndNoMore) {
  host.blink_phase = milliseconds(267);
  const Clock::time_point start = clock.Now();
  while (clock.Now() - start < milliseconds(1'000)) host.Poll(platform::PollKind::KeyTest);
  // The first frame, then the turns at 267, 534 and 801 ms, whatever the
  // machine's load: the time is the clock's.
  EXPECT_EQ(host.presents, 4);
  EXPECT_EQ(host.refreshes, 3);
}

TEST_F(InteractiveHostTest, AKeyThatComesDuringAWaitIsReadAtTheMomentItCame) {
  PollTimes(64);  // waiting by now
  const Clock::time_point key_at = clock.Now() + milliseconds(1'234);
  host.key_at = key_at;
  while (!platform::KeyBuffered()) host.Poll(platform::PollKind::KeyTest);
  // Whatever the program does next (a beep, say) happens then, not when the
  // wait began.
  const auto since_origin = std::chrono::duration_cast<std::chrono::microseconds>(clock.Now() - host.Origin());
  EXPECT_GE(clock.Now(), key_at);
  EXPECT_EQ(platform::Now(), since_origin.count());
}

TEST_F(InteractiveHostTest, ADelayTakesItsTimeOnTheHostsClock) {
  const Clock::time_point start = clock.Now();
  platform::AdvanceTime(40'000);
  EXPECT_GE(clock.Now() - start, milliseconds(38));
  EXPECT_LE(clock.Now() - start, milliseconds(40));
  // A short busy-wait runs ahead of the clock by no more than a little.
  const Clock::time_point before = clock.Now();
  platform::AdvanceTime(1'000);
  EXPECT_EQ(clock.Now(), before);
}

}  // namespace
