#include "hosts/sound/sdl_speaker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace hosts {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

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
// A drift off the fitted line is made good over this many samples (a
// second's worth), so that no sound changes pitch by more than a trace.
constexpr double SteeringSamples = 4.0 * SpeakerSynth::SampleRate;
// A buffer asked for this much sooner or later than the line expects means
// the device stalled (or the machine slept): start following afresh.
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
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&SayNothing);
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
    const double buffer = 1e6 * have.samples / SpeakerSynth::SampleRate;
    speaker->latency_ = std::max(ShortestLatencyMicros, buffer + LatencyMarginMicros);
    SDL_PauseAudioDevice(speaker->device_, 0);
  }
  return speaker;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) {
    if (played_) {
      const double wanted = static_cast<double>(last_event_) + RingOutMicros;
      const Clock::time_point give_up =
          Clock::now() + microseconds(static_cast<int64_t>(latency_ + RingOutMicros + StallMicros));
      while (rendered_.load(std::memory_order_acquire) < wanted && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    SDL_CloseAudioDevice(device_);
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Push(const Event& e) {
  if (device_ == 0) return;
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t next = (tail + 1) % QueueSize;
  if (next == head_.load(std::memory_order_acquire)) return;  // full: a sound is lost, never the program's time
  queue_[tail] = e;
  last_event_ = e.at;
  played_ = true;
  tail_.store(next, std::memory_order_release);
}

void SdlSpeaker::PortWritten(platform::Micros at, uint8_t value) { Push({at, false, value}); }

void SdlSpeaker::ToneChanged(platform::Micros at, uint16_t hertz) { Push({at, true, hertz}); }

// The buffer asked for now is due to be heard one latency after the moments
// its samples stand for. What they stand for follows the line fitted to the
// device's requests: its slope is the device's true rate, so a chirp keeps
// its shape on a device a few per cent fast or slow; where the synthesiser
// has drifted off the line it is steered back gently, never jumped, unless
// the device stalled.
void SdlSpeaker::FollowDevice(double now, std::size_t count) {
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
      slope = std::clamp((n * sxy - sx * sy) / spread, nominal * (1 - LargestDrift), nominal * (1 + LargestDrift));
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

void SdlSpeaker::Fill(float* out, std::size_t count) {
  for (std::size_t head = head_.load(std::memory_order_relaxed); head != tail_.load(std::memory_order_acquire);
       head = (head + 1) % QueueSize) {
    const Event& e = queue_[head];
    if (e.tone) synth_.ToneChanged(e.at, e.value);
    else synth_.PortWritten(e.at, static_cast<uint8_t>(e.value));
    head_.store((head + 1) % QueueSize, std::memory_order_release);
  }
  FollowDevice(static_cast<double>(duration_cast<microseconds>(Clock::now() - origin_).count()), count);
  synth_.Render(out, count);
  rendered_.store(synth_.Time() - SpeakerSynth::StepHalfWidth * 1e6 / SpeakerSynth::SampleRate,
                  std::memory_order_release);
}

void SdlSpeaker::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace hosts
