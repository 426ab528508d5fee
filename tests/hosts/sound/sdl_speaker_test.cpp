// The speaker through a real SDL audio device: SDL's disk driver, which
// writes every sample it is given to a file. Where each sound lands on a
// device fast or slow is the playback's own test, on a clock of its own;
// here the device is real: SDL opens it, its thread takes the program's
// events from the queue and renders them, and closing the speaker waits for
// the last sound to be heard to its end.
#include "hosts/sound/sdl_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/zero_crossings.h"

namespace {

using Clock = std::chrono::steady_clock;
using hosts::SpeakerSynth;
using std::chrono::duration_cast;
using std::chrono::microseconds;

class SdlSpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::path(::testing::TempDir()) / "speaker-disk-device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);  // 256 frames, taken a little fast
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  std::vector<float> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(file_) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
  }

  std::filesystem::path file_;
};

TEST_F(SdlSpeakerTest, ABeepMadeJustBeforeClosingIsHeardWhole) {
  const Clock::time_point origin = Clock::now();
  std::unique_ptr<hosts::SdlSpeaker> speaker = hosts::SdlSpeaker::Open(origin, 256);
  ASSERT_TRUE(speaker->Audible());
  const auto now =
      static_cast<platform::Micros>(duration_cast<microseconds>(Clock::now() - origin).count());
  speaker->ToneChanged(now + 10'000, 440);
  speaker->ToneChanged(now + 50'000, 0);
  speaker.reset();

  // 440 Hz for 40 ms, in one piece, at the device's pace: the disk driver's
  // pauses are sleeps, so within a tenth of the nominal rate.
  const std::vector<double> crossings = testing_support::ZeroCrossings(Samples());
  ASSERT_GE(crossings.size(), 34u);
  ASSERT_LE(crossings.size(), 36u);
  const double mean =
      (crossings.back() - crossings.front()) / (static_cast<double>(crossings.size() - 1) / 2);
  EXPECT_NEAR(mean, SpeakerSynth::SampleRate / 440.0, 0.1 * SpeakerSynth::SampleRate / 440.0);
}

}  // namespace
