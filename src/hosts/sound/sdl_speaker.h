// The PC speaker through an SDL audio device: the speaker's events go from
// the program's thread to the audio thread through a lock-free queue, and the
// synthesiser renders them one fixed latency behind the moments they were
// made, read out against the device's own clock: a device that takes its
// samples a few per cent fast or slow, in buffers of any size, moves no edge.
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
  struct Event {
    platform::Micros at;
    bool tone;
    uint16_t value;
  };

  explicit SdlSpeaker(Clock::time_point origin) : origin_(origin) {}
  void Push(const Event& e);
  void Fill(float* out, std::size_t count);
  void FollowDevice(double now, std::size_t count);
  static void Callback(void* self, uint8_t* stream, int bytes);

  Clock::time_point origin_;
  uint32_t device_ = 0;
  double latency_ = 0;  // how far behind the program the sound plays, in microseconds
  SpeakerSynth synth_;  // the audio thread's own
  bool synth_started_ = false;

  // The audio thread's estimate of the device's clock: the moments its last
  // buffers were asked for against the samples it had taken by then, fitted
  // with a straight line. The moments wobble with the device and the
  // scheduler; the line does not.
  struct Request {
    double sample;  // the samples taken before it
    double at;      // real microseconds since the origin
  };
  static constexpr std::size_t Requests = 2048;
  std::array<Request, Requests> requests_{};
  std::size_t request_count_ = 0;  // in the ring, the newest at request_next_ - 1
  std::size_t request_next_ = 0;
  double samples_taken_ = 0;

  // A single-producer, single-consumer ring of events.
  static constexpr std::size_t QueueSize = 8192;
  std::array<Event, QueueSize> queue_{};
  std::atomic<std::size_t> head_{0};  // next to read (audio thread)
  std::atomic<std::size_t> tail_{0};  // next to write (program thread)
  platform::Micros last_event_ = 0;  // the program thread's
  bool played_ = false;
  std::atomic<double> rendered_{-1e18};  // the emulated time rendered up to
};

}  // namespace hosts
