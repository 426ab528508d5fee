// The part of the window and terminal hosts that keeps our PC in step with
// the user's world: emulated time follows real time, delays and busy-waits
// take real time, the screen is presented at up to 70 frames a second when it
// changed, and a program waiting for input blocks in the host instead of
// spinning, so it uses no CPU to speak of while each key still reaches the
// screen within a frame.
#pragma once

#include <chrono>
#include <cstdint>

#include "hosts/common/screen_state.h"
#include "hosts/common/speaker_output.h"
#include "platform/host.h"
#include "platform/timing.h"

namespace hosts {

class InteractiveHost : public platform::Host {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration FramePeriod = std::chrono::microseconds(1'000'000 / 70);

  InteractiveHost();

  void Poll(platform::PollKind kind) final;
  void TimeAdvanced() final;
  void PortWritten(uint16_t port, uint8_t value) override;
  void ToneChanged(uint16_t hertz) override;

  // Sound goes there; nullptr for silence. Not owned.
  void SetSpeaker(SpeakerOutput* speaker) { speaker_ = speaker; }

  // The real moment at which emulated time was zero.
  Clock::time_point Origin() const { return origin_; }

 protected:
  // Moves pending input into the PC (keyboard buffer, mouse driver); returns
  // true when anything arrived. Never blocks. May throw platform::HostExit.
  virtual bool PumpEvents() = 0;
  // Blocks until input may be pending or the timeout has passed.
  virtual void WaitForEvents(Clock::duration timeout) = 0;
  // Shows the machine's screen. changed is false when only the time has
  // moved on (a blink phase turned) and the machine shows the same as before.
  virtual void Present(const ScreenState& screen, bool changed) = 0;
  // The next moment at which the picture changes by itself (blinking text or
  // cursor), or Clock::time_point::max() when nothing on it moves.
  virtual Clock::time_point NextRefresh(const ScreenState& /*screen*/, Clock::time_point /*now*/) const {
    return Clock::time_point::max();
  }

  // Lets real time pass while emulated time is ahead. A host whose thread
  // must hand control back to its surroundings (a browser's) yields here.
  virtual void Sleep(Clock::duration duration);

  // Presents now if the screen changed since it was last shown, or if forced.
  void PresentNow(bool force = false);
  const ScreenState& Shown() const { return shown_; }

 private:
  void PresentIfDue(Clock::time_point now);
  void IdleWait(Clock::time_point now);

  Clock::time_point origin_;
  Clock::time_point last_present_{};
  ScreenState shown_;
  ScreenState current_;
  bool shown_once_ = false;
  int quiet_polls_ = 0;
  SpeakerOutput* speaker_ = nullptr;
};

}  // namespace hosts
