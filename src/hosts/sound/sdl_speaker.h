// The PC speaker through an SDL audio device: the speaker's events go from
// the program's thread to the audio thread through a lock-free queue, and the
// synthesiser renders them a fixed latency behind real time.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "hosts/common/speaker_output.h"
#include "hosts/common/speaker_synth.h"

namespace hosts {

class SdlSpeaker final : public SpeakerOutput {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the default audio device. origin is the real moment of emulated
  // time zero. When no device can be opened the speaker stays silent.
  static std::unique_ptr<SdlSpeaker> Open(Clock::time_point origin);
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool Audible() const { return device_ != 0; }

  void PortWritten(platform::Micros at, uint8_t value) override;
  void ToneChanged(platform::Micros at, uint16_t hertz) override;

 private:
  struct Event {
    platform::Micros at;
    bool tone;
    uint16_t value;
  };

  explicit SdlSpeaker(Clock::time_point origin) : origin_(origin) {}
  void Push(const Event& e);
  void Fill(float* out, std::size_t count);
  static void Callback(void* self, uint8_t* stream, int bytes);

  Clock::time_point origin_;
  uint32_t device_ = 0;
  SpeakerSynth synth_;  // the audio thread's own
  bool synth_started_ = false;

  // A single-producer, single-consumer ring of events.
  static constexpr std::size_t QueueSize = 8192;
  std::array<Event, QueueSize> queue_{};
  std::atomic<std::size_t> head_{0};  // next to read (audio thread)
  std::atomic<std::size_t> tail_{0};  // next to write (program thread)
};

}  // namespace hosts
