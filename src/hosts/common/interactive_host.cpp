#include "hosts/common/interactive_host.h"

#include <algorithm>
#include <thread>

#include "platform/keyboard.h"
#include "platform/ports.h"

namespace hosts {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// A program that polls this many times with nothing new is waiting for the
// user: from then on the host waits for events instead of returning at once.
constexpr int QuietPollsBeforeWaiting = 64;
// Emulated time may run this far ahead of real time before a delay or a
// busy-wait sleeps to let the world catch up.
constexpr InteractiveHost::Clock::duration Slack = std::chrono::milliseconds(2);
// The longest a waiting host sleeps without looking up (a window may need to
// answer its window manager, a terminal may have been resized).
constexpr InteractiveHost::Clock::duration LongestWait = std::chrono::milliseconds(250);

class SteadyClock final : public HostClock {
 public:
  Clock::time_point Now() override { return Clock::now(); }
  void Sleep(Clock::duration d) override { std::this_thread::sleep_for(d); }
  Clock::duration Blocking(Clock::duration d) override { return d; }
};

}  // namespace

HostClock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

InteractiveHost::InteractiveHost(HostClock& clock)
    : clock_(&clock), origin_(clock.Now() - microseconds(platform::Now())) {}

void InteractiveHost::UseClock(HostClock& clock) {
  clock_ = &clock;
  origin_ = clock.Now() - microseconds(platform::Now());
  last_present_ = {};
}

void InteractiveHost::CatchUp(Clock::time_point now) {
  platform::CatchUpTo(
      static_cast<platform::Micros>(duration_cast<microseconds>(now - origin_).count()));
}

void InteractiveHost::Poll(platform::PollKind) {
  pace_.Waited();
  const Clock::time_point now = Now();
  CatchUp(now);
  // Keys still in the keyboard buffer are input the program has yet to
  // read (typed faster than it reads them, or pasted): no time to wait.
  if (PumpEvents() || platform::KeyBuffered()) {
    quiet_polls_ = 0;
  } else if (quiet_polls_ < QuietPollsBeforeWaiting) {
    ++quiet_polls_;
  }
  PresentIfDue(now);
  if (quiet_polls_ >= QuietPollsBeforeWaiting) IdleWait(now);
}

void InteractiveHost::IdleWait(Clock::time_point now) {
  output::CaptureScreen(current_);
  Clock::time_point until = now + LongestWait;
  if (!shown_once_ || output::LooksDifferent(current_, shown_)) {
    until = std::min(until, last_present_ + FramePeriod);  // a change still to be shown
  } else {
    until = std::min(until, NextRefresh(shown_, now));
  }
  if (until > now) BlockForEvents(until - now);
  // A key that came meanwhile is read at the moment it came, not at the one
  // the wait began: what the program makes of it (a beep, say) is stamped so.
  const Clock::time_point after = Now();
  CatchUp(after);
  if (PumpEvents()) quiet_polls_ = 0;
  PresentIfDue(after);
}

void InteractiveHost::PresentIfDue(Clock::time_point now) {
  if (now - last_present_ < FramePeriod) return;
  output::CaptureScreen(current_);
  const bool changed = !shown_once_ || output::LooksDifferent(current_, shown_);
  const bool refresh = shown_once_ && NextRefresh(shown_, last_present_) <= now;
  if (!changed && !refresh) return;
  if (changed) shown_ = current_;
  shown_once_ = true;
  last_present_ = now;
  Present(shown_, changed);
}

void InteractiveHost::PresentNow(bool force) {
  output::CaptureScreen(current_);
  const bool changed = !shown_once_ || output::LooksDifferent(current_, shown_);
  if (!changed && !force) return;
  shown_ = current_;
  shown_once_ = true;
  last_present_ = Now();
  Present(shown_, changed);
}

void InteractiveHost::TimeAdvanced() {
  pace_.Waited();
  const Clock::time_point target = origin_ + microseconds(platform::Now());
  Clock::time_point now = Now();
  if (target - now <= Slack) return;
  // Let real time catch up, showing frames and taking events meanwhile.
  while (now < target) {
    PumpEvents();
    PresentIfDue(now);
    Sleep(std::min<Clock::duration>(target - now, FramePeriod));
    now = Now();
  }
}

void InteractiveHost::Sleep(Clock::duration duration) { clock_->Sleep(duration); }

// The time the PC took is taken here as any busy-wait's: real time, with
// frames shown and keys taken into the keyboard buffer meanwhile.
void InteractiveHost::CharacterWritten(uint8_t character, uint8_t replaced) {
  if (const platform::Micros t = pace_.CharacterWritten(character, replaced))
    platform::AdvanceTime(t);
}

void InteractiveHost::TextScreenCopying() {
  if (const platform::Micros t = pace_.TextScreenCopying()) platform::AdvanceTime(t);
}

void InteractiveHost::PortWritten(uint16_t port, uint8_t value) {
  if (speaker_ != nullptr && port == platform::SpeakerPort)
    speaker_->PortWritten(platform::Now(), value);
}

void InteractiveHost::ToneChanged(uint16_t hertz) {
  if (speaker_ != nullptr) speaker_->ToneChanged(platform::Now(), hertz);
}

}  // namespace hosts
