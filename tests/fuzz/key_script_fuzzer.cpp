// Throws arbitrary bytes at the key-script parser, as --keys and --keys-file
// hand it whatever the user wrote, and checks what it promises: a script is
// either events or one line of error that says where the trouble is, and
// read in pieces (as a file is) it is the same events or the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/broken.h"
#include "hosts/headless/key_script.h"

using fuzzing::Broken;

namespace {

bool Same(const hosts::ScriptEvent& a, const hosts::ScriptEvent& b) {
  return a.kind == b.kind && a.key.character == b.key.character && a.key.scan == b.key.scan &&
         a.dx == b.dx && a.dy == b.dy && a.steps == b.steps && a.button == b.button &&
         a.milliseconds == b.milliseconds;
}

// The script in pieces of the given size, as a file is read.
void CheckInPieces(std::string_view script, hosts::ScriptLines lines, std::size_t piece,
                   const std::optional<std::vector<hosts::ScriptEvent>>& whole,
                   const std::string& whole_error) {
  hosts::KeyScriptParser parser(lines);
  std::vector<hosts::ScriptEvent> events;
  bool good = true;
  for (std::size_t at = 0; good && at < script.size(); at += piece)
    good = parser.Take(script.substr(at, piece), &events);
  good = good && parser.Finish();
  if (good != whole.has_value())
    Broken("a script that reads otherwise in pieces", std::to_string(piece));
  if (!good && parser.Error() != whole_error) Broken("another error in pieces", parser.Error());
  if (good && (events.size() != whole->size() ||
               !std::equal(events.begin(), events.end(), whole->begin(), Same))) {
    Broken("other events in pieces", std::to_string(piece));
  }
}

}  // namespace

// The first byte says whether the script comes from a file (where line
// breaks may stand between keys), and the size of the pieces it is also
// read in; the rest is the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto lines = (data[0] & 1) != 0 ? hosts::ScriptLines::Apart : hosts::ScriptLines::None;
  const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  const auto events = hosts::ParseKeyScript(script, error, lines);
  CheckInPieces(script, lines, static_cast<std::size_t>(data[0] >> 1) + 1, events, error);
  if (!events) {
    if (error.rfind("key script: ", 0) != 0) Broken("an error without its prefix", error);
    for (const char c : error) {
      if (static_cast<unsigned char>(c) < 32 || c == 127)
        Broken("a control character in an error", error);
    }
    return 0;
  }
  if (!error.empty()) Broken("an error beside events", error);
  // Every event stands for at least one byte of the script, so a script's
  // size bounds the memory its events take.
  if (events->size() > script.size())
    Broken("more events than bytes", std::to_string(events->size()));
  for (const hosts::ScriptEvent& e : *events) {
    using Kind = hosts::ScriptEvent::Kind;
    if (e.kind == Kind::Motion && (e.steps == 0 || e.steps > 10'000 || (e.dx == 0 && e.dy == 0))) {
      Broken("a motion that goes nowhere or too far", std::to_string(e.steps));
    }
    if (e.kind == Kind::Wait && e.milliseconds > 3'600'000)
      Broken("a wait over an hour", std::to_string(e.milliseconds));
    if (e.kind == Kind::Key && e.key.character == 0 && e.key.scan == 0)
      Broken("a key of no code", "");
  }
  return 0;
}
