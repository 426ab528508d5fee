#include "hosts/sound/sdl_speaker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <thread>

namespace hosts {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// A device that stops asking for buffers for this long past the latency
// is not waited for at the end.
constexpr double StallMicros = 100'000;
// The sound rings on this long after its last event before it may be cut.
constexpr double RingOutMicros = 10'000;

// ALSA's library reports every trouble on standard error in lines of its
// own ("ALSA lib ..."), eight of them on a machine without a sound card,
// whatever the program asked. The sound library that uses it says what went
// wrong through its own errors, and no device means silence: its lines are
// sent nowhere. It is the library SDL loads, so it is told before SDL loads it.
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool done = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    using SetHandler = int (*)(decltype(&SayNothing));
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
      set(&SayNothing);
    return true;  // kept loaded: the handler lives in it
  }();
  (void)done;
}

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::Open(Clock::time_point origin, int frames) {
  std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker(origin));
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return speaker;
  SDL_AudioSpec want{};
  want.freq = SpeakerSynth::SampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<uint16_t>(std::clamp(frames, 64, 8192));
  want.callback = &SdlSpeaker::Callback;
  want.userdata = speaker.get();
  SDL_AudioSpec have{};
  speaker->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (speaker->device_ != 0) {
    speaker->playback_.emplace(have.samples);
    SDL_PauseAudioDevice(speaker->device_, 0);
  }
  return speaker;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) {
    if (played_) {
      const double wanted = static_cast<double>(last_event_) + RingOutMicros;
      const Clock::time_point give_up =
          Clock::now() +
          microseconds(static_cast<int64_t>(playback_->Latency() + RingOutMicros + StallMicros));
      while (rendered_.load(std::memory_order_acquire) < wanted && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    SDL_CloseAudioDevice(device_);
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Push(const SpeakerEvent& e) {
  if (device_ == 0) return;
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t next = (tail + 1) % QueueSize;
  if (next == head_.load(std::memory_order_acquire))
    return;  // full: a sound is lost, never the program's time
  queue_[tail] = e;
  last_event_ = e.at;
  played_ = true;
  tail_.store(next, std::memory_order_release);
}

void SdlSpeaker::PortWritten(platform::Micros at, uint8_t value) { Push({at, false, value}); }

void SdlSpeaker::ToneChanged(platform::Micros at, uint16_t hertz) { Push({at, true, hertz}); }

void SdlSpeaker::Fill(float* out, std::size_t count) {
  for (std::size_t head = head_.load(std::memory_order_relaxed);
       head != tail_.load(std::memory_order_acquire); head = (head + 1) % QueueSize) {
    playback_->Feed(queue_[head]);
    head_.store((head + 1) % QueueSize, std::memory_order_release);
  }
  playback_->Render(
      static_cast<double>(duration_cast<microseconds>(Clock::now() - origin_).count()), out, count);
  rendered_.store(playback_->Rendered(), std::memory_order_release);
}

void SdlSpeaker::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace hosts
