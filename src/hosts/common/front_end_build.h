// Which build a front-end module is from. A module shares C++ types with the
// binary that loads it: the options it is started with, what it hands back,
// and the host and common parts it is built on, whose code is the binary's.
// A module of another build may lay them out otherwise, and one call into it
// could crash. So each module exports, beside its entry, a plain C string
// under FrontEndBuildSymbol: the version it is from, a space, and a
// fingerprint of those types. The binary reads it with dlsym before it calls
// anything of the module, and starts only a module whose string is its own.
//
// The fingerprint folds in the size and alignment of every type that crosses,
// so the usual change (a field added, removed or widened, another C++
// library's std::string) changes it with no one having to remember, and
// FrontEndInterface, to be bumped by hand for a change that keeps every size:
// a virtual function added or moved, a field's or an enum's meaning changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/common/front_end.h"
#include "hosts/common/input_queue.h"
#include "hosts/common/interactive_host.h"
#include "hosts/common/speaker_synth.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace hosts {

inline constexpr const char* FrontEndBuildSymbol = "ombrith_front_end_build";

inline constexpr uint32_t FrontEndInterface = 1;

constexpr uint32_t SharedTypesFingerprint() {
  const std::size_t facts[] = {
      FrontEndInterface,           sizeof(FrontEndOptions),
      alignof(FrontEndOptions),    sizeof(FrontEndStart),
      alignof(FrontEndStart),      sizeof(FrontEndFailure),
      sizeof(std::string),         sizeof(std::unique_ptr<platform::Host>),
      sizeof(platform::Host),      alignof(platform::Host),
      sizeof(platform::KeyStroke), sizeof(HostClock),
      sizeof(InteractiveHost),     alignof(InteractiveHost),
      sizeof(output::ScreenState), alignof(output::ScreenState),
      sizeof(InputQueue),          alignof(InputQueue),
      sizeof(SpeakerSynth),        alignof(SpeakerSynth),
      sizeof(SpeakerEvent),        sizeof(WindowLeft),
  };
  uint32_t hash = 2166136261u;  // FNV-1a, a byte at a time
  for (std::size_t fact : facts) {
    for (int byte = 0; byte < 8; ++byte, fact >>= 8)
      hash = (hash ^ static_cast<uint32_t>(fact & 0xFF)) * 16777619u;
  }
  return hash;
}

// The string a module exports: "<version> <fingerprint in eight hex digits>".
template <std::size_t N>
constexpr std::array<char, N + 9> FrontEndBuildText(
    const char (&version)[N], uint32_t fingerprint = SharedTypesFingerprint()) {
  std::array<char, N + 9> text{};
  for (std::size_t i = 0; i + 1 < N; ++i) text[i] = version[i];
  text[N - 1] = ' ';
  for (std::size_t k = 0; k < 8; ++k)
    text[N + k] = "0123456789abcdef"[(fingerprint >> (28 - 4 * k)) & 0xF];
  return text;
}

}  // namespace hosts
