#include "hosts/sound/speaker_playback.h"

#include <algorithm>
#include <cmath>

namespace hosts {
namespace {

// Beyond the time a buffer lasts, room for the program's events to reach the
// audio thread (its thread may be held up by a busy machine) and for the
// estimate of the device's clock to settle.
constexpr double LatencyMarginMicros = 50'000;
// The shortest latency, whatever the buffers; still well within what the
// ear takes for in step with the screen.
constexpr double ShortestLatencyMicros = 60'000;
// A clock further off than this is taken for one this far off.
constexpr double LargestDrift = 0.1;
// Fewer requests than this give no rate worth trusting.
constexpr std::size_t MinimumRequests = 3;
// A drift off the fitted line is made good over this many samples, so that
// no sound changes pitch by more than a trace.
constexpr double SteeringSamples = 4.0 * SpeakerSynth::SampleRate;
// A buffer asked for this much sooner or later than the line expects means
// the device stalled (or the machine slept): start following afresh.
constexpr double StallMicros = 100'000;

}  // namespace

SpeakerPlayback::SpeakerPlayback(int frames)
    : latency_(std::max(ShortestLatencyMicros,
                        1e6 * frames / SpeakerSynth::SampleRate + LatencyMarginMicros)) {}

// The buffer asked for now is due to be heard one latency after the moments
// its samples stand for. What they stand for follows the line fitted to the
// device's requests: its slope is the device's true rate, so a chirp keeps
// its shape on a device a few per cent fast or slow; where the synthesiser
// has drifted off the line it is steered back gently, never jumped, unless
// the device stalled.
void SpeakerPlayback::FollowDevice(double now, std::size_t count) {
  const double nominal = 1e6 / SpeakerSynth::SampleRate;
  double slope = nominal;
  double intercept = now - samples_taken_ * nominal;  // the moment of sample 0
  if (request_count_ >= MinimumRequests) {
    // Least squares, about the oldest request for precision.
    const Request& first = requests_[(request_next_ + Requests - request_count_) % Requests];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < request_count_; ++i) {
      const Request& r = requests_[(request_next_ + Requests - 1 - i) % Requests];
      const double x = r.sample - first.sample, y = r.at - first.at;
      sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const auto n = static_cast<double>(request_count_);
    const double spread = n * sxx - sx * sx;
    if (spread > 0) {
      slope = std::clamp((n * sxy - sx * sy) / spread, nominal * (1 - LargestDrift),
                         nominal * (1 + LargestDrift));
      intercept = first.at + (sy - slope * sx) / n - slope * first.sample;
    }
  }
  const double expected = intercept + slope * samples_taken_;
  if (request_count_ > 0 && std::abs(now - expected) > StallMicros) {
    request_count_ = 0;  // what came before says nothing of what comes now
    slope = nominal;
    intercept = now - samples_taken_ * nominal;
  }
  requests_[request_next_] = {samples_taken_, now};
  request_next_ = (request_next_ + 1) % Requests;
  request_count_ = std::min(request_count_ + 1, Requests);

  const double due = intercept + slope * samples_taken_ - latency_;
  const double off = due - synth_.Time();
  if (!synth_started_ || std::abs(off) > StallMicros) {
    synth_.SetTime(due);
    synth_started_ = true;
    synth_.SetPace(slope);
  } else {
    synth_.SetPace(slope + off / std::max(static_cast<double>(count), SteeringSamples));
  }
  samples_taken_ += static_cast<double>(count);
}

void SpeakerPlayback::Render(double now, float* out, std::size_t count) {
  FollowDevice(now, count);
  synth_.Render(out, count);
}

double SpeakerPlayback::Rendered() const {
  return synth_.Time() - SpeakerSynth::StepHalfWidth * 1e6 / SpeakerSynth::SampleRate;
}

}  // namespace hosts
