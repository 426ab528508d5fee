// The part of the window and terminal hosts that keeps our PC in step with
// the user's world: emulated time follows real time, delays and busy-waits
// take real time, the screen is presented at up to 70 frames a second when it
// changed, and a program waiting for input blocks in the host instead of
// spinning, so it uses no CPU to speak of while each key still reaches the
// screen within a frame.
#pragma once

#include <chrono>
#include <cstdint>

#include "hosts/common/pc_pace.h"
#include "hosts/common/speaker_output.h"
#include "output/vga_screen.h"
#include "platform/host.h"
#include "platform/timing.h"

namespace hosts {

// Where an interactive host takes its time from: the system's steady clock,
// or in tests a clock of their own, so that what depends on time (blinking,
// frames, the waits) does not depend on how busy the machine is.
class HostClock {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~HostClock() = default;
  virtual Clock::time_point Now() = 0;
  // Lets the time pass with nothing to do.
  virtual void Sleep(Clock::duration d) = 0;
  // A host is about to block for input for at most d; returns how long it
  // may really block. The system's clock gives all of it. A clock of a test
  // moves on by d at once, as if no input had come meanwhile, and gives none.
  virtual Clock::duration Blocking(Clock::duration d) = 0;
};

// The steady clock, really slept on.
HostClock& SystemClock();

class InteractiveHost : public platform::Host {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FramePeriod = std::chrono::microseconds(1'000'000 / 70);

  explicit InteractiveHost(HostClock& clock = SystemClock());

  void Poll(platform::PollKind kind) final;
  void TimeAdvanced() final;
  void PortWritten(uint16_t port, uint8_t value) override;
  void ToneChanged(uint16_t hertz) override;
  void CharacterWritten(uint8_t character, uint8_t replaced) final;
  void TextScreenCopying() final;

  // The program's work takes the time it took on a PC, or none (until told).
  void SetPace(Pace pace) { pace_.Set(pace); }

  // Sound goes there; nullptr for silence. Not owned.
  void SetSpeaker(SpeakerOutput* speaker) { speaker_ = speaker; }

  // The real moment at which emulated time was zero.
  Clock::time_point Origin() const { return origin_; }

  // Takes the time from this clock from now on, emulated time going on
  // from where it is. Not owned; outlives the host.
  void UseClock(HostClock& clock);

 protected:
  // Moves pending input into the PC (keyboard buffer, mouse driver); returns
  // true when anything arrived. Never blocks. May throw platform::HostExit.
  virtual bool PumpEvents() = 0;
  // Blocks until input may be pending or the timeout has passed.
  virtual void WaitForEvents(Clock::duration timeout) = 0;
  // Shows the machine's screen. changed is false when only the time has
  // moved on (a blink phase turned) and the machine shows the same as before.
  virtual void Present(const output::ScreenState& screen, bool changed) = 0;
  // The next moment at which the picture changes by itself (blinking text or
  // cursor), or Clock::time_point::max() when nothing on it moves.
  virtual Clock::time_point NextRefresh(const output::ScreenState& /*screen*/,
                                        Clock::time_point /*now*/) const {
    return Clock::time_point::max();
  }

  // Lets real time pass while emulated time is ahead. A host whose thread
  // must hand control back to its surroundings (a browser's) yields here.
  // The default sleeps on the host's clock.
  virtual void Sleep(Clock::duration duration);

  Clock::time_point Now() const { return clock_->Now(); }
  // Blocks in WaitForEvents for at most timeout, as the clock allows.
  void BlockForEvents(Clock::duration timeout) { WaitForEvents(clock_->Blocking(timeout)); }
  // Emulated time follows real time while the program waits: a program that
  // runs on after a wait does so at the moment it really does.
  void CatchUp(Clock::time_point now);

  // Presents now if the screen changed since it was last shown, or if forced.
  void PresentNow(bool force = false);
  const output::ScreenState& Shown() const { return shown_; }

 private:
  void PresentIfDue(Clock::time_point now);
  void IdleWait(Clock::time_point now);

  HostClock* clock_;
  Clock::time_point origin_;
  Clock::time_point last_present_{};
  output::ScreenState shown_;
  output::ScreenState current_;
  bool shown_once_ = false;
  int quiet_polls_ = 0;
  SpeakerOutput* speaker_ = nullptr;
  PcPace pace_{Pace::Instant};  // the front ends take theirs from their options
};

}  // namespace hosts
