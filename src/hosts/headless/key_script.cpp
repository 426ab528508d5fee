/*
 * Turns the text of a key script into input events and checks it on the way. Take decodes UTF-8
 * and holds back a character cut by the end of a piece, Check refuses bad bytes, and Parse runs a
 * three-state machine that hands finished brace names to EndName and ParseName. A bad byte ends
 * the reading at once; another fault is held until Finish, so a script counts as good only after
 * Finish returns true. The same path runs with or without an event list, which lets
 * KeyScriptReader check a text that HeadlessHost parses again later.
 */
#include "hosts/headless/key_script.h"

#include <cctype>
#include <charconv>

#include "hosts/common/pc_keys.h"
#include "output/cp437.h"

namespace hosts {
namespace {

using Kind = ScriptEvent::Kind;

constexpr int UnitsPerCell = 8;
// Bounds the steps of one motion only; waits and character codes have limits of their own.
constexpr long MaxCount = 10'000;

std::string Lower(std::string_view s) {
  std::string out;
  // Bytes above 127 may be negative as char, and tolower is undefined for such values, hence the
  // cast to unsigned char first.
  for (const char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The digits must fill the whole text: "", "12x", "-3", " 5" and a value too large for long all
// give nullopt.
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

// A name with a number after it ({MouseLeft 3}, {Wait 250}, {Char 13},
// {Ext 59}); appends its events or returns an error line.
std::optional<std::string> ParseCountedName(std::string_view name, std::size_t space,
                                            std::vector<ScriptEvent>& out) {
  const std::string whole(name);
  const std::string word = Lower(name.substr(0, space));
  const auto count = Number(name.substr(space + 1));
  const bool moves =
      word == "mouseleft" || word == "mouseright" || word == "mouseup" || word == "mousedown";
  // The word is judged before its number, so {Foo x} is reported as an unknown name and {Wait x}
  // as lacking a number.
  if (!moves && word != "wait" && word != "char" && word != "ext")
    return "unknown key name {" + whole + "}";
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
    // Zero is refused because a zero in one half of the KeyStroke tells the two kinds apart: {Char
    // 13} gives {13, 0}, {Ext 59} gives {0, 59}.
    if (*count < 1 || *count > 255) return "{" + whole + "} needs a code from 1 to 255";
    const auto code = static_cast<uint8_t>(*count);
    out.push_back(
        KeyEvent(word == "char" ? platform::KeyStroke{code, 0} : platform::KeyStroke{0, code}));
    return std::nullopt;
  }
  if (*count > MaxCount) return "{" + whole + "} moves too far";
  // No event at all: the host takes at least one step from any motion it is given, so an event
  // with zero steps would still move the pointer.
  if (*count == 0) return std::nullopt;
  // The pointer moves one cell at a time, as a hand would move it; the host
  // takes the steps one by one from a single event.
  ScriptEvent e;
  e.kind = Kind::Motion;
  // One step's motion, up and left being negative: {MouseUp 3} gives dx 0, dy -8 and 3 steps.
  e.dx = word == "mouseleft" ? -UnitsPerCell : word == "mouseright" ? UnitsPerCell : 0;
  e.dy = word == "mouseup" ? -UnitsPerCell : word == "mousedown" ? UnitsPerCell : 0;
  e.steps = static_cast<uint32_t>(*count);
  out.push_back(e);
  return std::nullopt;
}

// The mouse buttons' names, as a script gives them in lower case.
struct ButtonName {
  std::string_view name;
  Kind kind;
  platform::MouseButton button;
};
constexpr ButtonName ButtonNames[] = {
    {"click", Kind::Click, platform::MouseButton::Left},
    {"rightclick", Kind::Click, platform::MouseButton::Right},
    {"leftdown", Kind::Press, platform::MouseButton::Left},
    {"leftup", Kind::Release, platform::MouseButton::Left},
    {"rightdown", Kind::Press, platform::MouseButton::Right},
    {"rightup", Kind::Release, platform::MouseButton::Right},
};

// One name from inside braces; appends its events or returns an error line.
std::optional<std::string> ParseName(std::string_view name, std::vector<ScriptEvent>& out) {
  const std::string whole(name);
  // Any space sends the name down the counted path, so {Click 2} is an unknown name there rather
  // than two clicks.
  if (const auto space = name.find(' '); space != std::string_view::npos) {
    return ParseCountedName(name, space, out);
  }
  const std::string lower = Lower(name);
  for (const ButtonName& b : ButtonNames) {
    if (lower == b.name) {
      out.push_back(ButtonEvent(b.kind, b.button));
      return std::nullopt;
    }
  }

  Modifiers modifiers;
  std::string_view rest = name;
  for (;;) {
    // Peels off one modifier a turn. "Ctrl++" loses "Ctrl+" and leaves "+", whose plus is last and
    // ends the loop; "Ctrl+" has its only plus last, so it is looked up whole as a key name.
    const auto plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 == rest.size())
      break;  // "Ctrl++" names the plus key
    const std::string prefix = Lower(rest.substr(0, plus));
    if (prefix == "ctrl" || prefix == "control") modifiers.ctrl = true;
    else if (prefix == "alt") modifiers.alt = true;
    else if (prefix == "shift") modifiers.shift = true;
    else return "unknown modifier in {" + whole + "}";
    rest.remove_prefix(plus + 1);
  }
  std::optional<platform::KeyStroke> key;
  // Key names come first; a single printable character counts only with a modifier, since without
  // one it is written outside braces.
  if (const auto named = PcKeyByName(rest)) {
    key = NamedKeyStroke(*named, modifiers);
  } else if (rest.size() == 1 && rest[0] > 32 && rest[0] < 127 &&
             (modifiers.ctrl || modifiers.alt || modifiers.shift)) {
    auto c = static_cast<uint8_t>(rest[0]);
    // Ctrl and Alt ignore case, so {Ctrl+C} and {Ctrl+c} give the same key; with Shift alone the
    // character stays as written.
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

// Whether the character at start is cut short by the end of the bytes (its
// lead byte asks for more than follow, and all that follow continue it), so
// that only the next piece can say whether it is good.
bool CutShort(const std::string& bytes, std::size_t start) {
  // For a three-byte character E2 82 AC split after 82, the lead asks for 2 more and only 1
  // follows, so it is cut short. E2 41 is not: 41 cannot continue it, and the decoder can judge it
  // now.
  const auto lead = static_cast<unsigned char>(bytes[start]);
  const std::size_t extra = (lead & 0xE0) == 0xC0   ? 1
                            : (lead & 0xF0) == 0xE0 ? 2
                            : (lead & 0xF8) == 0xF0 ? 3
                                                    : 0;
  if (bytes.size() - start - 1 >= extra) return false;
  for (std::size_t i = start + 1; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

// Positions in messages count from 1. Tabs are refused like other control characters, even where
// line breaks are allowed.
bool KeyScriptParser::Check(std::optional<char32_t> character, std::size_t at) {
  if (!character) {
    error_ = "key script: not valid UTF-8 at byte " + std::to_string(at);
  } else if ((*character < 32 || *character == 127) &&
             !(breaks_allowed_ && IsLineBreak(*character))) {
    error_ = "key script: a control character at byte " + std::to_string(at) +
             " (write keys such as {Enter} by name)";
  } else {
    return true;
  }
  // Stays set for good: later calls of Take and Finish return false and leave the first message in
  // place.
  bad_byte_ = true;
  return false;
}

void KeyScriptParser::EndName(std::vector<ScriptEvent>* events) {
  state_ = State::Keys;
  // Told before the name is looked at, because errors quote the name and must stay one line.
  if (name_break_ != 0) {
    fault_ = "key script: a line break inside braces at byte " + std::to_string(name_break_);
    return;
  }
  // Without an event list the name is still parsed in full, so its faults are found; only its
  // events are dropped.
  std::vector<ScriptEvent> scratch;
  if (auto problem = ParseName(name_, events ? *events : scratch))
    fault_ = "key script: " + *problem;
}

void KeyScriptParser::Parse(char32_t character, std::string_view bytes, std::size_t at,
                            std::vector<ScriptEvent>* events) {
  if (state_ == State::Brace) {
    if (character == '{') {
      if (events) events->push_back(KeyEvent(*CharacterKeyStroke('{')));
      state_ = State::Keys;
      return;
    }
    // The first character after the brace belongs to the name, so control falls through to the
    // next test; for {} that character ends an empty name at once.
    state_ = State::Name;
    name_.clear();
    name_break_ = 0;
  }
  if (state_ == State::Name) {
    if (character == '}') return EndName(events);
    name_.append(bytes);
    if (IsLineBreak(character) && name_break_ == 0) name_break_ = at;
    return;
  }
  // Check has already refused line breaks unless the script allows them, so one that gets here
  // merely separates keys.
  if (IsLineBreak(character)) return;
  if (character == '{') {
    state_ = State::Brace;
    return;
  }
  const auto code = output::UnicodeToCp437(character);
  if (!code) {
    fault_ = "key script: code page 437 has no character for the one at byte " + std::to_string(at);
  } else if (events) {
    events->push_back(KeyEvent(*CharacterKeyStroke(*code)));
  }
}

bool KeyScriptParser::Take(std::string_view piece, std::vector<ScriptEvent>* events) {
  if (bad_byte_) return false;
  // The held-back bytes go in front of the new piece. As taken_ does not count them, taken_ +
  // start + 1 is the place in the whole script: after "a" and a lone E2, taken_ is 1 and the split
  // character is reported at byte 2.
  std::string bytes = std::move(partial_);
  partial_.clear();
  bytes.append(piece);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    if (CutShort(bytes, start)) {
      partial_ = bytes.substr(start);
      break;
    }
    const auto character = output::NextUtf8(bytes, i);
    if (!Check(character, taken_ + start + 1)) return false;
    // Names in braces are quoted in errors, so nothing is parsed past a
    // fault: every byte up to one has been checked.
    if (fault_.empty())
      Parse(*character, std::string_view(bytes).substr(start, i - start), taken_ + start + 1,
            events);
  }
  taken_ += bytes.size() - partial_.size();
  return true;
}

bool KeyScriptParser::Finish() {
  if (bad_byte_) return false;
  // No more bytes can complete the held-back character, so it is decoded as it stands and reported
  // as invalid UTF-8.
  if (!partial_.empty()) {
    std::size_t i = 0;
    if (!Check(output::NextUtf8(partial_, i), taken_ + 1)) return false;
  }
  // Catches a script that ends right after a { as well as one that ends inside a name; an earlier
  // fault keeps its place.
  if (fault_.empty() && state_ != State::Keys) fault_ = "key script: a { without its closing }";
  if (fault_.empty()) return true;
  error_ = fault_;
  return false;
}

bool KeyScriptReader::Take(std::string_view piece) {
  if (!parser_.Take(piece)) return false;
  // A script with a fault is only read on for a bad byte, which is told first.
  if (parser_.GoodSoFar()) text_.append(piece);
  return true;
}

// The one place a KeyScript is made, so its text has passed every check; the host relies on this
// when it parses the text again without looking at the result. The text is moved out, so call this
// once.
std::optional<KeyScript> KeyScriptReader::Finish() {
  if (!parser_.Finish()) return std::nullopt;
  return KeyScript(std::move(text_), lines_);
}

std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view script, std::string& error,
                                                       ScriptLines lines) {
  KeyScriptParser parser(lines);
  std::vector<ScriptEvent> events;
  // Events gathered before a fault are discarded with the vector, so a caller gets the whole
  // script or nothing.
  if (parser.Take(script, &events) && parser.Finish()) return events;
  error = parser.Error();
  return std::nullopt;
}

}  // namespace hosts
