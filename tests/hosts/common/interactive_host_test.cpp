#include "hosts/common/interactive_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "driver/main_loop.h"
#include "driver/startup.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/runtime.h"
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
  int refreshes = 0;              // presents with nothing changed: a blink phase turned
  std::vector<int> marks_shown;   // progress marks on the screen at each present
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
  void Present(const output::ScreenState& screen, bool changed) override {
    ++presents;
    if (!changed) ++refreshes;
    int marks = 0;  // the medium shade in yellow on red
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column)
        marks += screen.Char(column, row) == 177 && screen.Attr(column, row) == 0x4E;
    }
    marks_shown.push_back(marks);
  }
  Clock::time_point NextRefresh(const output::ScreenState&, Clock::time_point now) const override {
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
  while (platform::PopKey()) {}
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
  const auto since_origin =
      std::chrono::duration_cast<std::chrono::microseconds>(clock.Now() - host.Origin());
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

struct GeneratePace {
  hosts::Pace pace;
  Clock::duration shortest, longest;  // the whole command, chirp and all
  int fewest_frames;
};

void PrintTo(const GeneratePace& g, std::ostream* os) {
  *os << (g.pace == hosts::Pace::Pc ? "pc" : "instant");
}

TEST_F(InteractiveHostTest,
       APacedGenerateFillsItsTrackAsTheUserWatchesAndKeepsTheKeysTypedMeanwhile) {
  using std::chrono::milliseconds;
  for (const GeneratePace c :
       {GeneratePace{hosts::Pace::Pc, milliseconds(1'585), milliseconds(1'600), 90},
        GeneratePace{hosts::Pace::Instant, milliseconds(85), milliseconds(95), 0}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    driver::PowerOn();
    platform::StartRunTime();
    platform::StartConsole();
    host.UseClock(clock);  // emulated time starts afresh from now
    host.SetPace(c.pace);
    host.marks_shown.clear();
    const Clock::time_point start = clock.Now();
    host.key_at = start + milliseconds(700);  // typed while the marks still come
    driver::Generate();
    const Clock::duration took = clock.Now() - start;
    EXPECT_GE(took, c.shortest);
    EXPECT_LE(took, c.longest);
    if (c.pace == hosts::Pace::Pc) {
      // Frame after frame, more of the track filled, to the end.
      EXPECT_GE(static_cast<int>(host.marks_shown.size()), c.fewest_frames);
      EXPECT_TRUE(std::is_sorted(host.marks_shown.begin(), host.marks_shown.end()));
      EXPECT_EQ(host.marks_shown.back(), 665);
      ASSERT_TRUE(platform::KeyBuffered());  // waiting for the program to read it, as on the PC
      EXPECT_EQ(platform::ReadKey(), 'a');
    }
  }
}

}  // namespace
