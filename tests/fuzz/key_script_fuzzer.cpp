// Throws arbitrary bytes at the key-script parser, as --keys and --keys-file
// hand it whatever the user wrote, and checks what it promises: a script is
// either events or one line of error that says where the trouble is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/broken.h"
#include "hosts/headless/key_script.h"

using fuzzing::Broken;

// The first byte says whether the script comes from a file (where line
// breaks may stand between keys); the rest is the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto lines = (data[0] & 1) != 0 ? hosts::ScriptLines::Apart : hosts::ScriptLines::None;
  const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  const auto events = hosts::ParseKeyScript(script, error, lines);
  if (!events) {
    if (error.rfind("key script: ", 0) != 0) Broken("an error without its prefix", error);
    for (const char c : error) {
      if (static_cast<unsigned char>(c) < 32 || c == 127) Broken("a control character in an error", error);
    }
    return 0;
  }
  if (!error.empty()) Broken("an error beside events", error);
  // Every event stands for at least one byte of the script, so a script's
  // size bounds the memory its events take.
  if (events->size() > script.size()) Broken("more events than bytes", std::to_string(events->size()));
  for (const hosts::ScriptEvent& e : *events) {
    using Kind = hosts::ScriptEvent::Kind;
    if (e.kind == Kind::Motion && (e.steps == 0 || e.steps > 10'000 || (e.dx == 0 && e.dy == 0))) {
      Broken("a motion that goes nowhere or too far", std::to_string(e.steps));
    }
    if (e.kind == Kind::Wait && e.milliseconds > 3'600'000) Broken("a wait over an hour", std::to_string(e.milliseconds));
    if (e.kind == Kind::Key && e.key.character == 0 && e.key.scan == 0) Broken("a key of no code", "");
  }
  return 0;
}
