#include "hosts/common/speaker_synth.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ports.h"

namespace hosts {
namespace {

constexpr int W = SpeakerSynth::StepHalfWidth;
constexpr int Phases = 64;  // table resolution: steps per sample

// The band-limited unit step: the running integral of a Blackman-windowed
// sinc with its cutoff a little below the Nyquist frequency, from 0 at -W
// samples to 1 at +W. Sampled at 1/Phases of a sample.
const std::vector<float>& StepTable() {
  static const std::vector<float> table = [] {
    constexpr double cutoff = 0.9;  // of the Nyquist frequency
    const int n = 2 * W * Phases;
    std::vector<double> impulse(static_cast<std::size_t>(n) + 1);
    double total = 0;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / Phases - W;  // in samples
      const double x = std::numbers::pi * cutoff * t;
      const double sinc = t == 0 ? 1.0 : std::sin(x) / x;
      const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * t / W) +
                            0.08 * std::cos(2 * std::numbers::pi * t / W);
      impulse[static_cast<std::size_t>(i)] = sinc * window;
      total += impulse[static_cast<std::size_t>(i)];
    }
    std::vector<float> step(impulse.size());
    double running = 0;
    for (std::size_t i = 0; i < impulse.size(); ++i) {
      running += impulse[i];
      step[i] = static_cast<float>(running / total);
    }
    step.front() = 0.0f;
    step.back() = 1.0f;
    return step;
  }();
  return table;
}

// The band-limited step at x samples from its edge.
float StepAt(double x) {
  if (x <= -W) return 0.0f;
  if (x >= W) return 1.0f;
  const double position = (x + W) * Phases;
  const auto i = static_cast<std::size_t>(position);
  const auto frac = static_cast<float>(position - static_cast<double>(i));
  const std::vector<float>& table = StepTable();
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// One-pole coefficients: a low-pass at 7 kHz (twice, so it rolls off gently
// but surely) and a DC blocker at 20 Hz.
const float LowPass =
    static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * 7000.0 / SpeakerSynth::SampleRate));
const float DcPole =
    static_cast<float>(1.0 - 2.0 * std::numbers::pi * 20.0 / SpeakerSynth::SampleRate);

}  // namespace

void SpeakerSynth::SetTime(double micros) {
  origin_ = micros - static_cast<double>(next_sample_) * micros_per_sample_;
}

double SpeakerSynth::Time() const {
  return origin_ + static_cast<double>(next_sample_) * micros_per_sample_;
}

void SpeakerSynth::SetPace(double micros_per_sample) {
  const double now = Time();
  micros_per_sample_ = micros_per_sample;
  SetTime(now);
}

double SpeakerSynth::SampleOf(double micros) const {
  return (micros - origin_) / micros_per_sample_;
}

float SpeakerSynth::DriveLevel() const {
  if (tone_hertz_ != 0) return timer_high_ ? 1.0f : 0.0f;
  return data_bit_ ? 1.0f : 0.0f;
}

void SpeakerSynth::Apply(const SpeakerEvent& e) {
  const auto at = static_cast<double>(e.at);
  if (e.tone) {
    tone_hertz_ = e.value;
    timer_high_ = true;
    next_timer_edge_ = at + 5e5 / std::max<uint16_t>(e.value, 1);
  } else {
    data_bit_ = (e.value & platform::SpeakerDataBit) != 0;
  }
  const float level = DriveLevel();
  if (level != drive_) {
    Edge(SampleOf(at), level - drive_);
    drive_ = level;
  }
}

void SpeakerSynth::Edge(double sample, float delta) {
  const double first = static_cast<double>(next_sample_);
  const double last_touched =
      std::floor(sample) + W;  // the last sample the step is still rising on
  if (last_touched < first) {  // wholly in the past
    settled_ += delta;
    return;
  }
  const auto from = static_cast<uint64_t>(std::max(first, std::floor(sample) - W + 1));
  const auto to = static_cast<uint64_t>(last_touched);
  for (uint64_t k = from; k <= to; ++k)
    ring_[k % RingSize] += delta * StepAt(static_cast<double>(k) - sample);
  landed_[(to + 1) % RingSize] += delta;
}

float SpeakerSynth::Filter(float x) {
  low1_ += LowPass * (x - low1_);
  low2_ += LowPass * (low1_ - low2_);
  const float y = low2_ - dc_in_ + DcPole * dc_out_;
  dc_in_ = low2_;
  dc_out_ = y;
  return y;
}

void SpeakerSynth::Render(float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++next_sample_) {
    // Every edge that reaches this sample must be in before it is sent.
    const double horizon = origin_ + static_cast<double>(next_sample_ + W) * micros_per_sample_;
    for (;;) {
      const bool timer_first =
          tone_hertz_ != 0 &&
          (events_.empty() || next_timer_edge_ <= static_cast<double>(events_.front().at));
      if (timer_first && next_timer_edge_ <= horizon) {
        timer_high_ = !timer_high_;
        const float level = DriveLevel();
        Edge(SampleOf(next_timer_edge_), level - drive_);
        drive_ = level;
        next_timer_edge_ += 5e5 / tone_hertz_;
        continue;
      }
      if (!timer_first && !events_.empty() && static_cast<double>(events_.front().at) <= horizon) {
        Apply(events_.front());
        events_.pop_front();
        continue;
      }
      break;
    }
    const std::size_t slot = next_sample_ % RingSize;
    settled_ += landed_[slot];
    const float x = settled_ + ring_[slot];
    landed_[slot] = 0;
    ring_[slot] = 0;
    out[i] = Volume * Filter(x);
  }
}

}  // namespace hosts
