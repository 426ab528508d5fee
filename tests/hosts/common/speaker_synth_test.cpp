#include "hosts/common/speaker_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/zero_crossings.h"

namespace {

using hosts::SpeakerSynth;

using testing_support::ZeroCrossings;

std::vector<float> Render(SpeakerSynth& synth, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * SpeakerSynth::SampleRate));
  synth.Render(out.data(), out.size());
  return out;
}

// The crossings of one period apart, two crossings on: while the DC blocker
// settles, the high and the low half of a period differ a little, but a
// whole period is the period.
std::vector<double> Periods(const std::vector<double>& crossings) {
  std::vector<double> periods;
  for (std::size_t i = 2; i < crossings.size(); ++i)
    periods.push_back(crossings[i] - crossings[i - 2]);
  return periods;
}

TEST(SpeakerSynth, ABeepIsA440HzToneFor40Milliseconds) {
  SpeakerSynth synth;
  synth.SetTime(0);
  synth.ToneChanged(10'000, 440);
  synth.ToneChanged(50'000, 0);
  const std::vector<float> out = Render(synth, 0.1);
  const std::vector<double> crossings = ZeroCrossings(out);
  // 40 ms of 440 Hz is 35.2 half periods.
  ASSERT_GE(crossings.size(), 34u);
  ASSERT_LE(crossings.size(), 36u);
  constexpr double period = SpeakerSynth::SampleRate / 440.0;
  for (const double p : Periods(crossings)) EXPECT_NEAR(p, period, 1.0);
  // The sound lies between 10 and 50 ms, and nothing rings on after it.
  EXPECT_GE(crossings.front(), 0.010 * SpeakerSynth::SampleRate);
  EXPECT_LE(crossings.front(), 0.010 * SpeakerSynth::SampleRate + period);
  EXPECT_GE(crossings.back(), 0.050 * SpeakerSynth::SampleRate - period / 2 - 1);
  EXPECT_LE(crossings.back(), 0.050 * SpeakerSynth::SampleRate + SpeakerSynth::StepHalfWidth);
  for (const float v : out) {
    ASSERT_LE(v, SpeakerSynth::Volume * 1.2f);
    ASSERT_GE(v, -SpeakerSynth::Volume * 1.2f);
  }
}

TEST(SpeakerSynth, TheGenerateChirpRisesStepByStep) {
  // The port writes of the sweep from 180 down to 100, one period each, at
  // 4 us for every busy-wait iteration: toggles of bit 1 from a port byte of 30h.
  SpeakerSynth synth;
  synth.SetTime(0);
  platform::Micros t = 5'000;
  uint8_t port = 0x30;
  std::vector<double> edges;     // in samples
  std::vector<int> half_period;  // in busy-wait iterations, after each edge
  for (int d = 180; d > 100; --d) {
    for (int toggle = 0; toggle < 2; ++toggle) {
      port ^= 0x02;
      synth.PortWritten(t, port);
      edges.push_back(static_cast<double>(t) * SpeakerSynth::SampleRate / 1e6);
      half_period.push_back(d);
      t += static_cast<platform::Micros>(d) * 4;
    }
  }
  const std::vector<double> crossings = ZeroCrossings(Render(synth, 0.15));
  ASSERT_GE(crossings.size(), 158u);
  ASSERT_LE(crossings.size(), 160u);
  // Each crossing follows its edge closely; the period it starts is that of
  // its step, shrinking by one iteration a step from 720 us to 404 us.
  const std::vector<double> periods = Periods(crossings);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    std::size_t e = 0;
    while (e + 1 < edges.size() &&
           std::abs(edges[e + 1] - crossings[i]) < std::abs(edges[e] - crossings[i]))
      ++e;
    ASSERT_LT(std::abs(crossings[i] - edges[e]), 4.0) << i;
    ASSERT_LT(e + 1, half_period.size());
    const double expected = (half_period[e] + half_period[e + 1]) * 4e-6 * SpeakerSynth::SampleRate;
    EXPECT_NEAR(periods[i], expected, 1.0) << i;
  }
  EXPECT_GT(periods.front(), 1.7 * periods.back());
}

TEST(SpeakerSynth, ASpeakerAtRestIsSilent) {
  SpeakerSynth synth;
  synth.SetTime(0);
  synth.PortWritten(1'000, 0x30);  // a write that leaves the data bit clear moves nothing
  for (const float v : Render(synth, 0.05)) ASSERT_EQ(v, 0.0f);
}

TEST(SpeakerSynth, EventsThatArriveLateStillMoveTheCone) {
  SpeakerSynth synth;
  synth.SetTime(1'000'000);
  synth.PortWritten(500'000, 0x32);  // before the first sample: the cone is already there
  const std::vector<float> out = Render(synth, 0.5);
  EXPECT_EQ(synth.PendingEvents(), 0u);
  EXPECT_GT(out.front(), 0.0f);
  // The cone does not hold a position: the click dies away.
  EXPECT_LT(std::abs(out.back()), 1e-3f);
}

}  // namespace
