#include "hosts/sound/sdl_speaker.h"

#include <SDL.h>

#include <cmath>

namespace hosts {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// How far behind real time the sound plays: room for the device's buffers
// and for emulated time running a little ahead during a busy-wait.
constexpr double LatencyMicros = 45'000;
// Further off than this (after a stall, say), the sound jumps back in step.
constexpr double ResyncMicros = 40'000;

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::Open(Clock::time_point origin) {
  std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker(origin));
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return speaker;
  SDL_AudioSpec want{};
  want.freq = SpeakerSynth::SampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlSpeaker::Callback;
  want.userdata = speaker.get();
  SDL_AudioSpec have{};
  speaker->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (speaker->device_ != 0) SDL_PauseAudioDevice(speaker->device_, 0);
  return speaker;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Push(const Event& e) {
  if (device_ == 0) return;
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t next = (tail + 1) % QueueSize;
  if (next == head_.load(std::memory_order_acquire)) return;  // full: a sound is lost, never the program's time
  queue_[tail] = e;
  tail_.store(next, std::memory_order_release);
}

void SdlSpeaker::PortWritten(platform::Micros at, uint8_t value) { Push({at, false, value}); }

void SdlSpeaker::ToneChanged(platform::Micros at, uint16_t hertz) { Push({at, true, hertz}); }

void SdlSpeaker::Fill(float* out, std::size_t count) {
  for (std::size_t head = head_.load(std::memory_order_relaxed); head != tail_.load(std::memory_order_acquire);
       head = (head + 1) % QueueSize) {
    const Event& e = queue_[head];
    if (e.tone) synth_.ToneChanged(e.at, e.value);
    else synth_.PortWritten(e.at, static_cast<uint8_t>(e.value));
    head_.store((head + 1) % QueueSize, std::memory_order_release);
  }
  const double now = static_cast<double>(duration_cast<microseconds>(Clock::now() - origin_).count());
  const double target = now - LatencyMicros;
  if (!synth_started_ || std::abs(synth_.Time() - target) > ResyncMicros) {
    synth_.SetTime(target);
    synth_started_ = true;
  }
  synth_.Render(out, count);
}

void SdlSpeaker::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace hosts
