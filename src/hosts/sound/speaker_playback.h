// The speaker as an audio device plays it, apart from the device: the
// program's events go in, and each buffer the device asks for (at a moment of
// real time, so many frames) comes out rendered one fixed latency behind the
// moments its samples stand for, read out against the device's own clock.
// A device that takes its samples a few per cent fast or slow, in buffers of
// any size, moves no edge. Pure computation, so that it can be played on a
// clock of a test's own.
#pragma once

#include <array>
#include <cstddef>

#include "hosts/common/speaker_synth.h"

namespace hosts {

class SpeakerPlayback {
 public:
  // For a device that asks for buffers of this many frames.
  explicit SpeakerPlayback(int frames);

  // How far behind the program the sound plays, in microseconds.
  double Latency() const { return latency_; }

  // The program's events, in time order.
  void Feed(const SpeakerEvent& e) { synth_.Feed(e); }
  // The next count samples, asked for at now (real microseconds since the
  // moment of emulated time zero).
  void Render(double now, float* out, std::size_t count);
  // The emulated time up to which every event has been rendered whole.
  double Rendered() const;

 private:
  void FollowDevice(double now, std::size_t count);

  double latency_;
  SpeakerSynth synth_;
  bool synth_started_ = false;

  // The estimate of the device's clock: the moments its last buffers were
  // asked for against the samples it had taken by then, fitted with a
  // straight line. The moments wobble with the device and the scheduler;
  // the line does not.
  struct Request {
    double sample;  // the samples taken before it
    double at;      // real microseconds since the origin
  };
  static constexpr std::size_t Requests = 2048;
  std::array<Request, Requests> requests_{};
  std::size_t request_count_ = 0;  // in the ring, the newest at request_next_ - 1
  std::size_t request_next_ = 0;
  double samples_taken_ = 0;
};

}  // namespace hosts
