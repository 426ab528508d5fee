// The speaker's playback on a device of the test's own, on a clock of the
// test's own: a device that asks for its buffers a few per cent fast or slow,
// each request a little early or late as a scheduler has it, in buffers of
// 256 to 4,096 frames. What it is given is kept and its sounds are found in
// it, at the moments the device plays them.
#include "hosts/sound/speaker_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "devices/speaker.h"
#include "hosts/common/interactive_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/timing.h"
#include "support/manual_clock.h"
#include "support/zero_crossings.h"
#include "textui/text_screen.h"

namespace {

using hosts::SpeakerPlayback;
using hosts::SpeakerSynth;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr double SamplesPerMicro = SpeakerSynth::SampleRate / 1e6;

struct Device {
  const char* name;
  int frames;    // a buffer
  double speed;  // the samples it takes in a second of the world's, over SampleRate
  double
      jitter;  // how much sooner or later than its pace a buffer may be asked for, in microseconds
};

void PrintTo(const Device& d, std::ostream* os) {
  *os << d.frames << " frames at " << d.speed << " times the rate, " << d.jitter
      << " us either way";
}

std::string DeviceName(const ::testing::TestParamInfo<Device>& info) { return info.param.name; }

// A device on the test's clock. It asks for its first buffer at a moment of
// its own and plays sample s at first + s / (SampleRate * speed): that is
// where a sound made at t is to be heard, one latency after t.
class TestDevice {
 public:
  TestDevice(const Device& d, SpeakerPlayback& playback, double first)
      : device_(d), playback_(playback), first_(first) {}

  // Takes every buffer asked for up to now (microseconds since emulated time zero).
  void RunUntil(double now) {
    std::vector<float> buffer(static_cast<std::size_t>(device_.frames));
    for (;;) {
      const double at = RequestAt(requests_);
      if (at > now) return;
      playback_.Render(at, buffer.data(), buffer.size());
      samples_.insert(samples_.end(), buffer.begin(), buffer.end());
      ++requests_;
    }
  }
  // The sample played at real moment t.
  double SampleAt(double t) const { return (t - first_) * SamplesPerMicro * device_.speed; }
  const std::vector<float>& Samples() const { return samples_; }

 private:
  // The moment of the k-th request, off its pace by the same jitter every run.
  double RequestAt(uint64_t k) const {
    const double pace =
        first_ + static_cast<double>(k) * device_.frames / (SamplesPerMicro * device_.speed);
    uint64_t x = (k + 1) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    const double unit = static_cast<double>(x % 1'000'000) / 1e6;  // 0..1
    return pace + (2 * unit - 1) * device_.jitter;
  }

  Device device_;
  SpeakerPlayback& playback_;
  double first_;
  uint64_t requests_ = 0;
  std::vector<float> samples_;
};

// Where each sound starts: the first sample past half the loudness after a
// tenth of a second of quiet.
std::vector<double> Onsets(const std::vector<float>& samples) {
  std::vector<double> onsets;
  const auto gap = static_cast<std::ptrdiff_t>(SpeakerSynth::SampleRate / 10);
  std::ptrdiff_t last_heard = -gap - 1;
  bool found = true;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float level = std::abs(samples[i]);
    if (level < 0.01f * SpeakerSynth::Volume) continue;
    const auto here = static_cast<std::ptrdiff_t>(i);
    if (here - last_heard > gap) found = false;
    if (!found && level >= SpeakerSynth::Volume / 2) {
      onsets.push_back(static_cast<double>(i));
      found = true;
    }
    last_heard = here;
  }
  return onsets;
}

// Groups of crossings with more than this many samples of quiet between them.
std::vector<std::vector<double>> Sounds(const std::vector<double>& crossings, double quiet) {
  std::vector<std::vector<double>> sounds;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    if (i == 0 || crossings[i] - crossings[i - 1] > quiet) sounds.emplace_back();
    sounds.back().push_back(crossings[i]);
  }
  return sounds;
}

// Whole periods, from each crossing to the one two on.
std::vector<double> Periods(const std::vector<double>& crossings) {
  std::vector<double> periods;
  for (std::size_t i = 2; i < crossings.size(); ++i)
    periods.push_back(crossings[i] - crossings[i - 2]);
  return periods;
}

// The speaker's events straight into the playback, as the audio thread
// takes them from its queue.
class PlaybackOutput final : public hosts::SpeakerOutput {
 public:
  explicit PlaybackOutput(SpeakerPlayback& playback) : playback_(playback) {}
  void PortWritten(platform::Micros at, uint8_t value) override {
    playback_.Feed({at, false, value});
  }
  void ToneChanged(platform::Micros at, uint16_t hertz) override {
    playback_.Feed({at, true, hertz});
  }

 private:
  SpeakerPlayback& playback_;
};

// No screen; one key, at a moment of the clock, to a host that waits on it.
class WaitingHost final : public hosts::InteractiveHost {
 public:
  explicit WaitingHost(testing_support::ManualClock& clock)
      : InteractiveHost(clock), clock_(clock) {}
  void KeyAt(Clock::time_point at) { key_at_ = at; }
  testing_support::ManualClock& TestClock() { return clock_; }

 protected:
  bool PumpEvents() override {
    if (key_at_ == Clock::time_point{} || clock_.Now() < key_at_) return false;
    key_at_ = {};
    platform::PushKey({'\r', 0x1C});
    return true;
  }
  void WaitForEvents(Clock::duration) override {}  // the clock has moved on meanwhile
  void Present(const output::ScreenState&, bool) override {}

 private:
  testing_support::ManualClock& clock_;
  Clock::time_point key_at_{};
};

// Waits, as the program waits at its menu, for a key due after the given time.
void WaitForKeyAfter(WaitingHost& host, milliseconds after) {
  host.KeyAt(host.TestClock().Now() + after);
  while (!platform::KeyPressed()) {}
  platform::ReadKey();
}

// The program's sounds made by an interactive host on the test's clock, as
// in the front ends, with the keys that start them coming while the host
// waits; the device takes its buffers as the clock moves.
class SpeakerPlaybackTest : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    platform::AttachHost(&host_);
    platform::StartConsole();
    clock_.on_advance = [this](hosts::HostClock::Clock::time_point now) {
      device_.RunUntil(
          static_cast<double>(duration_cast<microseconds>(now - host_.Origin()).count()));
    };
    host_.SetSpeaker(&output_);
  }
  void TearDown() override {
    clock_.on_advance = nullptr;
    platform::AttachHost(nullptr);
    platform::ResetMachine();
  }

  testing_support::ManualClock clock_;
  WaitingHost host_{clock_};
  SpeakerPlayback playback_{GetParam().frames};
  PlaybackOutput output_{playback_};
  TestDevice device_{GetParam(), playback_, 1'000};
};

TEST_P(SpeakerPlaybackTest, TheChirpAndTheBeepPlayWholeAndInPlace) {
  // Generate, a while after the start; Quit, a moment later.
  WaitForKeyAfter(host_, milliseconds(2'000));
  const platform::Micros chirp_at = platform::Now();
  devices::SpeakerSweep(180, 100, 1);
  WaitForKeyAfter(host_, milliseconds(300));
  const platform::Micros beep_at = platform::Now();
  textui::Beep(440);
  host_.SetSpeaker(nullptr);
  clock_.Advance(milliseconds(500));  // heard to its end

  const std::vector<double> crossings = testing_support::ZeroCrossings(device_.Samples());
  const std::vector<std::vector<double>> sounds =
      Sounds(crossings, 0.05 * SpeakerSynth::SampleRate);
  ASSERT_EQ(sounds.size(), 2u) << crossings.size() << " crossings";
  const std::vector<double>& chirp = sounds[0];
  const std::vector<double>& beep = sounds[1];

  // The chirp: 80 cycles, from a half-period of 180 busy-wait iterations of
  // 4 us down to 101, each step one shorter than the last. The device's
  // samples stand for its own clock, so they are counted at its true rate:
  // found from the chirp itself, and no further than a few per cent off.
  ASSERT_GE(chirp.size(), 158u);
  ASSERT_LE(chirp.size(), 160u);
  std::vector<double> halves;  // in microseconds, edge by edge
  for (int d = 180; d > 100; --d) halves.insert(halves.end(), 2, d * 4.0);
  const std::vector<double> periods = Periods(chirp);
  const std::size_t skipped =
      160 - chirp.size();  // edges from rest the counter takes for no crossing
  std::vector<double> expected;
  for (std::size_t i = 0; i < periods.size(); ++i)
    expected.push_back(halves[i + skipped] + halves[i + skipped + 1]);
  const double rate = std::inner_product(periods.begin(), periods.end(), expected.begin(), 0.0) /
                      std::inner_product(expected.begin(), expected.end(), expected.begin(),
                                         0.0);  // samples a microsecond
  EXPECT_NEAR(rate / SamplesPerMicro, 1.0, 0.1);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    ASSERT_NEAR(periods[i], expected[i] * rate, 1.0) << "period " << i << " of the chirp";
  }

  // The beep: 440 Hz for 40 ms, in one piece. (While the DC blocker
  // settles, the first periods alternate a sample or so long and short.)
  const double period = rate * 1e6 / 440;
  ASSERT_GE(beep.size(), 34u);
  ASSERT_LE(beep.size(), 36u);
  for (const double p : Periods(beep)) EXPECT_NEAR(p, period, 0.025 * period);
  const double mean = (beep.back() - beep.front()) / (static_cast<double>(beep.size() - 1) / 2);
  EXPECT_NEAR(mean, period, 0.01 * period);
  EXPECT_NEAR(beep.back() - beep.front(), 40'000 * rate, period);

  // Both a fixed latency after the program made them: as far apart as the
  // moments they were made.
  const double apart = static_cast<double>(beep_at - chirp_at) * rate;
  EXPECT_NEAR(beep.front() - chirp.front(), apart, 5'000 * rate);
}

// 256 to 4,096 frames a buffer, taken up to 5 % fast or slow, each request
// up to a millisecond early or late.
INSTANTIATE_TEST_SUITE_P(TestClockDevice, SpeakerPlaybackTest,
                         ::testing::Values(Device{"Frames256Fast", 256, 1.05, 1'000},
                                           Device{"Frames512Slow", 512, 0.97, 1'000},
                                           Device{"Frames1024Fast", 1024, 1.04, 1'000},
                                           Device{"Frames4096Fast", 4096, 1.05, 1'000},
                                           Device{"Frames4096Slow", 4096, 0.95, 1'000}),
                         DeviceName);

// A click (the speaker's cone driven out for 2 ms) at each whole second from
// 1 to seconds, played on the device: how far each is heard from one latency
// after it was made, in microseconds of the device's clock.
std::vector<double> ClickErrors(const Device& d, int seconds, double latency) {
  SpeakerPlayback playback(d.frames);
  TestDevice device(d, playback, 3'000);
  std::vector<double> made;
  for (int s = 1; s <= seconds; ++s) {
    const auto t = static_cast<platform::Micros>(s) * 1'000'000;
    made.push_back(static_cast<double>(t));
    playback.Feed({t, false, platform::SpeakerDataBit});
    playback.Feed({t + 2'000, false, 0});
  }
  device.RunUntil((seconds + 1) * 1e6);
  const std::vector<double> onsets = Onsets(device.Samples());
  EXPECT_EQ(onsets.size(), made.size());
  std::vector<double> errors;
  for (std::size_t i = 0; i < onsets.size() && i < made.size(); ++i) {
    errors.push_back((onsets[i] - device.SampleAt(made[i] + latency)) /
                     (SamplesPerMicro * d.speed));
  }
  return errors;
}

// A sound is heard the buffer's time and a margin of 50 ms after it was made,
// and never sooner than 60 ms: room for the program's events to reach the
// audio thread, yet in step with the screen to the ear.
TEST(SpeakerPlayback, EverySoundIsHeardOneFixedLatencyAfterItWasMade) {
  const struct {
    int frames;
    double latency_ms;
  } cases[] = {{256, 60.0}, {512, 60.0 + 2.0 / 3}, {1024, 71.0 + 1.0 / 3}, {4096, 135.0 + 1.0 / 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames");
    for (const double error : ClickErrors({"", c.frames, 1.0, 0}, 5, c.latency_ms * 1'000)) {
      // The onset lies a sample or so past the edge, the step's rise.
      EXPECT_NEAR(error, 0, 100);
    }
  }
}

// Until the device's true rate is known, the sound runs at the nominal one
// and falls off its place; once it is known, the sound is steered back to
// its place, every click nearer than the one before, with no jump.
TEST(SpeakerPlayback, ADriftOffTheDevicesClockIsMadeGoodGently) {
  const Device devices[] = {{"", 4096, 1.05, 1'000},
                            {"", 4096, 0.95, 1'000},
                            {"", 1024, 0.97, 1'000},
                            {"", 256, 1.05, 1'000}};
  for (const Device& d : devices) {
    SCOPED_TRACE(::testing::PrintToString(d));
    SpeakerPlayback playback(d.frames);
    const std::vector<double> errors = ClickErrors(d, 20, playback.Latency());
    ASSERT_FALSE(errors.empty());
    for (std::size_t i = 1; i < errors.size(); ++i) {
      // Allowing for the requests' jitter in the estimate.
      EXPECT_LE(std::abs(errors[i]), std::abs(errors[i - 1]) + 100) << "click " << i;
    }
    EXPECT_NEAR(errors.back(), 0, 300);
  }
}

}  // namespace
