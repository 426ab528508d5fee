// The PC speaker through an SDL audio device: the speaker's events go from
// the program's thread to the audio thread through a lock-free queue, and the
// playback renders each buffer the device asks for against the device's own
// clock.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/common/speaker_output.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/sound/speaker_playback.h"

namespace hosts {

class SdlSpeaker final : public SpeakerOutput {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DefaultFrames = 512;

  // Opens the default audio device with buffers of about this many frames.
  // origin is the real moment of emulated time zero. When no device can be
  // opened the speaker stays silent.
  static std::unique_ptr<SdlSpeaker> Open(Clock::time_point origin, int frames = DefaultFrames);
  // Lets what was played last be heard to its end first (a moment at most).
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool Audible() const { return device_ != 0; }

  void PortWritten(platform::Micros at, uint8_t value) override;
  void ToneChanged(platform::Micros at, uint16_t hertz) override;

 private:
  explicit SdlSpeaker(Clock::time_point origin) : origin_(origin) {}
  void Push(const SpeakerEvent& e);
  void Fill(float* out, std::size_t count);
  static void Callback(void* self, uint8_t* stream, int bytes);

  Clock::time_point origin_;
  uint32_t device_ = 0;
  std::optional<SpeakerPlayback> playback_;  // the audio thread's own, once the device is open

  // A single-producer, single-consumer ring of events.
  static constexpr std::size_t QueueSize = 8192;
  std::array<SpeakerEvent, QueueSize> queue_{};
  std::atomic<std::size_t> head_{0};  // next to read (audio thread)
  std::atomic<std::size_t> tail_{0};  // next to write (program thread)
  platform::Micros last_event_ = 0;   // the program thread's
  bool played_ = false;
  std::atomic<double> rendered_{-1e18};  // the emulated time rendered up to
};

}  // namespace hosts
