// The window host's sound as the device hears it, rendered offline: the
// Generate chirp's square wave and the beep, period by period.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/speaker.h"
#include "hosts/common/speaker_synth.h"
#include "platform/timing.h"
#include "support/zero_crossings.h"
#include "textui/text_screen.h"
#include "window_host_fixture.h"

namespace {

using testing_support::ZeroCrossings;
using window_testing::WindowHostTest;

// The speaker as the sound device hears it, rendered offline.
class OfflineSpeaker final : public hosts::SpeakerOutput {
 public:
  explicit OfflineSpeaker(platform::Micros start) : start_(start) {
    synth_.SetTime(static_cast<double>(start));
  }
  void PortWritten(platform::Micros at, uint8_t value) override { synth_.PortWritten(at, value); }
  void ToneChanged(platform::Micros at, uint16_t hertz) override { synth_.ToneChanged(at, hertz); }
  std::vector<float> Render(double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * hosts::SpeakerSynth::SampleRate));
    synth_.Render(out.data(), out.size());
    return out;
  }
  platform::Micros Start() const { return start_; }

 private:
  platform::Micros start_;
  hosts::SpeakerSynth synth_;
};

TEST_F(WindowHostTest, TheGenerateChirpIsASquareWaveWhosePeriodShrinksStepByStep) {
  OfflineSpeaker speaker(platform::Now());
  Host().SetSpeaker(&speaker);
  devices::SpeakerSweep(180, 100, 1);
  Host().SetSpeaker(nullptr);
  const std::vector<double> crossings = ZeroCrossings(speaker.Render(0.15));
  // 80 steps of one period each: 160 edges.
  ASSERT_GE(crossings.size(), 158u);
  ASSERT_LE(crossings.size(), 160u);
  // Step j plays one period of half-period 180 - j busy-wait iterations of 4 us.
  constexpr double samples_per_iteration = 4e-6 * hosts::SpeakerSynth::SampleRate;
  std::vector<double> periods;
  for (std::size_t i = 0; i + 2 < crossings.size(); i += 2)
    periods.push_back(crossings[i + 2] - crossings[i]);
  ASSERT_GE(periods.size(), 78u);
  for (std::size_t j = 1; j < periods.size(); ++j) {
    const double expected = 2 * static_cast<double>(180 - j) * samples_per_iteration;
    EXPECT_NEAR(periods[j], expected, 1.0) << j;
    EXPECT_LT(periods[j], periods[j - 1] + 0.5) << j;
  }
  EXPECT_GT(periods.front(), 1.7 * periods.back());
}

TEST_F(WindowHostTest, ABeepIs40MillisecondsAt440Hertz) {
  OfflineSpeaker speaker(platform::Now());
  Host().SetSpeaker(&speaker);
  textui::Beep(440);
  Host().SetSpeaker(nullptr);
  const std::vector<double> crossings = ZeroCrossings(speaker.Render(0.1));
  // 40 ms of 440 Hz: 17.6 periods, 35.2 half periods.
  EXPECT_GE(crossings.size(), 34u);
  EXPECT_LE(crossings.size(), 36u);
  ASSERT_GE(crossings.size(), 3u);
  const double seconds = (crossings.back() - crossings.front()) / hosts::SpeakerSynth::SampleRate;
  const double half_periods = static_cast<double>(crossings.size() - 1);
  EXPECT_NEAR(half_periods / 2 / seconds, 440.0, 3.0);
  EXPECT_NEAR(seconds, 0.040, 0.002);
}

}  // namespace
