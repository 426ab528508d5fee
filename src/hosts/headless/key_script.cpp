#include "hosts/headless/key_script.h"

#include <cctype>
#include <charconv>

#include "output/cp437.h"
#include "hosts/common/pc_keys.h"

namespace hosts {
namespace {

using Kind = ScriptEvent::Kind;

constexpr int UnitsPerCell = 8;
constexpr long MaxCount = 10'000;

std::string Lower(std::string_view s) {
  std::string out;
  for (const char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<long> Number(std::string_view text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

ScriptEvent KeyEvent(platform::KeyStroke key) {
  ScriptEvent e;
  e.kind = Kind::Key;
  e.key = key;
  return e;
}

ScriptEvent ButtonEvent(Kind kind, platform::MouseButton button) {
  ScriptEvent e;
  e.kind = kind;
  e.button = button;
  return e;
}

// One name from inside braces; appends its events or returns an error line.
std::optional<std::string> ParseName(std::string_view name, std::vector<ScriptEvent>& out) {
  const std::string whole(name);
  const auto space = name.find(' ');
  if (space != std::string_view::npos) {
    const std::string word = Lower(name.substr(0, space));
    const auto count = Number(name.substr(space + 1));
    const bool moves = word == "mouseleft" || word == "mouseright" || word == "mouseup" || word == "mousedown";
    if (!moves && word != "wait" && word != "char" && word != "ext") return "unknown key name {" + whole + "}";
    if (!count) return "{" + whole + "} needs a whole number";
    if (word == "wait") {
      if (*count > 3'600'000) return "{" + whole + "} waits too long (at most an hour)";
      ScriptEvent e;
      e.kind = Kind::Wait;
      e.milliseconds = static_cast<uint32_t>(*count);
      out.push_back(e);
      return std::nullopt;
    }
    if (word == "char" || word == "ext") {
      if (*count < 1 || *count > 255) return "{" + whole + "} needs a code from 1 to 255";
      const auto code = static_cast<uint8_t>(*count);
      out.push_back(KeyEvent(word == "char" ? platform::KeyStroke{code, 0} : platform::KeyStroke{0, code}));
      return std::nullopt;
    }
    if (*count > MaxCount) return "{" + whole + "} moves too far";
    if (*count == 0) return std::nullopt;
    // The pointer moves one cell at a time, as a hand would move it; the host
    // takes the steps one by one from a single event.
    ScriptEvent e;
    e.kind = Kind::Motion;
    e.dx = word == "mouseleft" ? -UnitsPerCell : word == "mouseright" ? UnitsPerCell : 0;
    e.dy = word == "mouseup" ? -UnitsPerCell : word == "mousedown" ? UnitsPerCell : 0;
    e.steps = static_cast<uint32_t>(*count);
    out.push_back(e);
    return std::nullopt;
  }

  const std::string lower = Lower(name);
  if (lower == "click") { out.push_back(ButtonEvent(Kind::Click, platform::MouseButton::Left)); return std::nullopt; }
  if (lower == "rightclick") { out.push_back(ButtonEvent(Kind::Click, platform::MouseButton::Right)); return std::nullopt; }
  if (lower == "leftdown") { out.push_back(ButtonEvent(Kind::Press, platform::MouseButton::Left)); return std::nullopt; }
  if (lower == "leftup") { out.push_back(ButtonEvent(Kind::Release, platform::MouseButton::Left)); return std::nullopt; }
  if (lower == "rightdown") { out.push_back(ButtonEvent(Kind::Press, platform::MouseButton::Right)); return std::nullopt; }
  if (lower == "rightup") { out.push_back(ButtonEvent(Kind::Release, platform::MouseButton::Right)); return std::nullopt; }

  Modifiers modifiers;
  std::string_view rest = name;
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 == rest.size()) break;  // "Ctrl++" names the plus key
    const std::string prefix = Lower(rest.substr(0, plus));
    if (prefix == "ctrl" || prefix == "control") modifiers.ctrl = true;
    else if (prefix == "alt") modifiers.alt = true;
    else if (prefix == "shift") modifiers.shift = true;
    else return "unknown modifier in {" + whole + "}";
    rest.remove_prefix(plus + 1);
  }
  std::optional<platform::KeyStroke> key;
  if (const auto named = PcKeyByName(rest)) {
    key = NamedKeyStroke(*named, modifiers);
  } else if (rest.size() == 1 && rest[0] > 32 && rest[0] < 127 && (modifiers.ctrl || modifiers.alt || modifiers.shift)) {
    auto c = static_cast<uint8_t>(rest[0]);
    if (modifiers.ctrl || modifiers.alt) c = static_cast<uint8_t>(std::tolower(c));
    key = CharacterKeyStroke(c, modifiers);
  } else {
    return "unknown key name {" + whole + "}";
  }
  if (!key) return "{" + whole + "} is not a key a PC keyboard gives";
  out.push_back(KeyEvent(*key));
  return std::nullopt;
}

bool IsLineBreak(char32_t c) { return c == '\n' || c == '\r'; }

}  // namespace

std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view script, std::string& error, ScriptLines lines) {
  const bool breaks_allowed = lines == ScriptLines::Apart;
  std::vector<ScriptEvent> events;
  const std::string text(script);
  // Names in braces are read as bytes and quoted in errors, so the whole
  // script is checked first: an error is one line of text.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const auto character = output::NextUtf8(text, at);
    if (!character) {
      error = "key script: not valid UTF-8 at byte " + std::to_string(start + 1);
      return std::nullopt;
    }
    if ((*character < 32 || *character == 127) && !(breaks_allowed && IsLineBreak(*character))) {
      error = "key script: a control character at byte " + std::to_string(start + 1) + " (write keys such as {Enter} by name)";
      return std::nullopt;
    }
  }
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsLineBreak(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    if (text[i] == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        events.push_back(KeyEvent(*CharacterKeyStroke('{')));
        i += 2;
        continue;
      }
      const auto close = text.find('}', i + 1);
      if (close == std::string::npos) {
        error = "key script: a { without its closing }";
        return std::nullopt;
      }
      const std::string_view name = std::string_view(text).substr(i + 1, close - i - 1);
      if (const auto line_break = name.find_first_of("\r\n"); line_break != std::string_view::npos) {
        error = "key script: a line break inside braces at byte " + std::to_string(i + 1 + line_break + 1);
        return std::nullopt;
      }
      if (auto problem = ParseName(name, events)) {
        error = "key script: " + *problem;
        return std::nullopt;
      }
      i = close + 1;
      continue;
    }
    const std::size_t at = i;
    const char32_t character = *output::NextUtf8(text, i);
    const auto code = output::UnicodeToCp437(character);
    if (!code) {
      error = "key script: code page 437 has no character for the one at byte " + std::to_string(at + 1);
      return std::nullopt;
    }
    events.push_back(KeyEvent(*CharacterKeyStroke(*code)));
  }
  return events;
}

}  // namespace hosts
