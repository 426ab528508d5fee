// The PC speaker as sound. The cone is driven by port 61h's data bit, or by
// the timer's square wave while a tone is on; it rests when no current flows.
// Every edge is placed at its emulated time as a band-limited step, then a
// gentle low-pass and a DC blocker (the cone does not hold a position) make it
// easy on the ears. Pure computation: the audio output feeds it events in time
// order and asks for samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/timing.h"

namespace hosts {

// What the program did to the speaker, at its emulated time: a write to
// port 61h (value is the byte written) or a change of the timer's tone
// (value in hertz, 0 for none).
struct SpeakerEvent {
  platform::Micros at = 0;
  bool tone = false;
  uint16_t value = 0;
};

class SpeakerSynth {
 public:
  static constexpr int SampleRate = 48'000;
  // Half the width of a band-limited step, in samples: the output lags its
  // events by this much.
  static constexpr int StepHalfWidth = 8;
  // The loudest the output gets, as a fraction of full scale.
  static constexpr float Volume = 0.25f;

  // Events, in time order, in emulated microseconds.
  void Feed(const SpeakerEvent& e) { events_.push_back(e); }
  void PortWritten(platform::Micros at, uint8_t value) { Feed({at, false, value}); }
  void ToneChanged(platform::Micros at, uint16_t hertz) { Feed({at, true, hertz}); }

  // The emulated time of the next sample. Events before it count as past.
  void SetTime(double micros);
  double Time() const;
  // How much emulated time each sample from the next on stands for: the
  // nominal 1e6 / SampleRate, or what keeps a device whose clock runs fast
  // or slow in step with the world. Time() goes on from where it is.
  void SetPace(double micros_per_sample);

  // The next count samples, in -1..1.
  void Render(float* out, std::size_t count);

  std::size_t PendingEvents() const { return events_.size(); }

 private:
  double SampleOf(double micros) const;
  float DriveLevel() const;
  void Apply(const SpeakerEvent& e);
  void Edge(double sample, float delta);
  float Filter(float x);

  std::deque<SpeakerEvent> events_;
  double origin_ = 0;  // emulated time of sample 0 at the present pace
  double micros_per_sample_ = 1e6 / SampleRate;
  uint64_t next_sample_ = 0;
  bool data_bit_ = false;  // port 61h bit 1
  uint16_t tone_hertz_ = 0;
  bool timer_high_ = true;      // the timer's output while a tone is on
  double next_timer_edge_ = 0;  // emulated time
  float drive_ = 0;             // the level the cone is driven to, 0 at rest

  // Steps in the making: ring_[k % size] holds the part of every step that
  // falls on sample k; landed_[k % size] the whole steps that are done by k.
  static constexpr std::size_t RingSize = 64;
  std::array<float, RingSize> ring_{};
  std::array<float, RingSize> landed_{};
  float settled_ = 0;

  float low1_ = 0, low2_ = 0;
  float dc_in_ = 0, dc_out_ = 0;
};

}  // namespace hosts
