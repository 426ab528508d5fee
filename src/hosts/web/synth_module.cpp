// The speaker's synthesiser as a module of its own for the page's audio
// worklet, which runs apart from the program: one synthesiser, fed the
// program's events and asked for samples.
#include <cstddef>
#include <cstdint>

#include "hosts/common/speaker_synth.h"

namespace {

hosts::SpeakerSynth synth;
// Room for the largest block an audio worklet renders at once.
float block[4096];

}  // namespace

extern "C" {

__attribute__((export_name("synth_event"))) void SynthEvent(int tone, double at, int value) {
  synth.Feed({static_cast<platform::Micros>(at), tone != 0, static_cast<uint16_t>(value)});
}

__attribute__((export_name("synth_set_time"))) void SynthSetTime(double micros) {
  synth.SetTime(micros);
}

__attribute__((export_name("synth_time"))) double SynthTime() { return synth.Time(); }

__attribute__((export_name("synth_render"))) float* SynthRender(int count) {
  if (count < 0) count = 0;
  if (count > 4096) count = 4096;
  synth.Render(block, static_cast<std::size_t>(count));
  return block;
}

}  // extern "C"
