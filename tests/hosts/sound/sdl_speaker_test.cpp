// The speaker through a real SDL audio device: SDL's disk driver, which
// writes every sample it is given to a file and takes its buffers at a pace
// we choose, a few per cent faster or slower than the system's clock. The
// program's sounds are made in real time by an interactive host, as in the
// front ends, with the keys that start them coming while the host waits;
// then the samples in the file are counted.
#include "hosts/sound/sdl_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "devices/speaker.h"
#include "hosts/common/interactive_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/timing.h"
#include "support/zero_crossings.h"
#include "textui/text_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double SamplesPerMicro = hosts::SpeakerSynth::SampleRate / 1e6;

// No screen; one key, at a real moment, to a host that sleeps until then.
class WaitingHost final : public hosts::InteractiveHost {
 public:
  void KeyAt(Clock::time_point at) { key_at_ = at; }

 protected:
  bool PumpEvents() override {
    if (key_at_ == Clock::time_point{} || Clock::now() < key_at_) return false;
    key_at_ = {};
    platform::PushKey({'\r', 0x1C});
    return true;
  }
  void WaitForEvents(Clock::duration timeout) override {
    if (key_at_ != Clock::time_point{}) timeout = std::min<Clock::duration>(timeout, key_at_ - Clock::now());
    if (timeout > Clock::duration::zero()) std::this_thread::sleep_for(timeout);
  }
  void Present(const output::ScreenState&, bool) override {}

 private:
  Clock::time_point key_at_{};
};

// Waits, as the program waits at its menu, for a key due after the given time.
void WaitForKeyAfter(WaitingHost& host, milliseconds after) {
  host.KeyAt(Clock::now() + after);
  while (!platform::KeyPressed()) {
  }
  platform::ReadKey();
}

struct Device {
  const char* name;
  int frames;    // a buffer, asked for and given
  int delay_ms;  // the disk driver's pause between buffers: its pace
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.frames << " frames every " << d.delay_ms << " ms"; }

std::string DeviceName(const ::testing::TestParamInfo<Device>& info) { return info.param.name; }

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
  for (std::size_t i = 2; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 2]);
  return periods;
}

class SdlSpeakerTest : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    file_ = std::filesystem::path(::testing::TempDir()) / ("speaker-" + std::string(GetParam().name) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(GetParam().delay_ms).c_str(), 1);
    platform::ResetMachine();
    platform::AttachHost(&host_);
    platform::StartConsole();
  }
  void TearDown() override {
    platform::AttachHost(nullptr);
    platform::ResetMachine();
    std::filesystem::remove(file_);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  std::vector<float> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(file_) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
  }

  std::filesystem::path file_;
  WaitingHost host_;
};

TEST_P(SdlSpeakerTest, TheChirpAndTheBeepPlayWholeAndInPlace) {
  std::unique_ptr<hosts::SdlSpeaker> speaker = hosts::SdlSpeaker::Open(host_.Origin(), GetParam().frames);
  ASSERT_TRUE(speaker->Audible());
  host_.SetSpeaker(speaker.get());

  // Generate, a while after the start; Quit, a moment later.
  WaitForKeyAfter(host_, milliseconds(2'000));
  const platform::Micros chirp_at = platform::Now();
  devices::SpeakerSweep(180, 100, 1);
  WaitForKeyAfter(host_, milliseconds(300));
  const platform::Micros beep_at = platform::Now();
  textui::Beep(440);
  host_.SetSpeaker(nullptr);
  speaker.reset();  // heard to its end

  const std::vector<double> crossings = testing_support::ZeroCrossings(Samples());
  const std::vector<std::vector<double>> sounds = Sounds(crossings, 0.05 * hosts::SpeakerSynth::SampleRate);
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
  const std::size_t skipped = 160 - chirp.size();  // edges from rest the counter takes for no crossing
  std::vector<double> expected;
  for (std::size_t i = 0; i < periods.size(); ++i) expected.push_back(halves[i + skipped] + halves[i + skipped + 1]);
  const double rate = std::inner_product(periods.begin(), periods.end(), expected.begin(), 0.0) /
                      std::inner_product(expected.begin(), expected.end(), expected.begin(), 0.0);  // samples a microsecond
  EXPECT_NEAR(rate / SamplesPerMicro, 1.0, 0.1);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    ASSERT_NEAR(periods[i], expected[i] * rate, 1.0) << "period " << i << " of the chirp";
  }

  // The beep: 440 Hz for 40 ms, in one piece. (While the DC blocker
  // settles, the first periods alternate a sample or so long and short. The
  // disk driver's pace wanders on a busy machine, its pauses being sleeps,
  // by up to a per cent or two in a second, and the sound follows it.)
  const double period = rate * 1e6 / 440;
  ASSERT_GE(beep.size(), 34u);
  ASSERT_LE(beep.size(), 36u);
  for (const double p : Periods(beep)) EXPECT_NEAR(p, period, 0.025 * period);
  const double mean = (beep.back() - beep.front()) / (static_cast<double>(beep.size() - 1) / 2);
  EXPECT_NEAR(mean, period, 0.01 * period);
  EXPECT_NEAR(beep.back() - beep.front(), 40'000 * rate, period);

  // Both a fixed latency after the program made them: as far apart as the
  // moments they were made, within what the driver's wandering moves them.
  const double apart = static_cast<double>(beep_at - chirp_at) * rate;
  EXPECT_NEAR(beep.front() - chirp.front(), apart, 5'000 * rate);
}

// 256 to 4,096 frames a buffer, taken up to 5 % (with the driver's own
// overhead, a little less) fast or slow.
INSTANTIATE_TEST_SUITE_P(DiskDevice, SdlSpeakerTest,
                         ::testing::Values(Device{"Frames256Fast", 256, 5}, Device{"Frames512Slow", 512, 11},
                                           Device{"Frames1024Fast", 1024, 20}, Device{"Frames4096Fast", 4096, 81},
                                           Device{"Frames4096Slow", 4096, 90}),
                         DeviceName);

}  // namespace
