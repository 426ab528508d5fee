#include "hosts/terminal/key_decoder.h"

#include <optional>
#include <string>

#include "hosts/common/pc_keys.h"
#include "output/cp437.h"

namespace hosts {
namespace {

constexpr char Esc = '\x1b';
// A sequence that runs on longer than this without its final byte is noise.
constexpr std::size_t LongestSequence = 64;

using Out = std::vector<TerminalInput>;
// Bytes used up by a step, or nullopt when its sequence is still arriving.
using Used = std::optional<std::size_t>;

// The xterm modifier parameter: 1 plus shift 1, alt 2, ctrl 4, meta 8.
Modifiers FromParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0 || (bits & 8) != 0};
}

void AddKey(Out& out, std::optional<platform::KeyStroke> key) {
  if (key) out.push_back({TerminalInput::Kind::Key, *key, {}});
}

void AddNamed(Out& out, PcKey key, Modifiers m) { AddKey(out, NamedKeyStroke(key, m)); }

// A control character, DEL or a printable ASCII character, typed with m.
void AddByte(Out& out, uint8_t b, Modifiers m) {
  switch (b) {
    case 0x03: out.push_back({TerminalInput::Kind::Interrupt, {}, {}}); return;
    case 0x0D: AddNamed(out, PcKey::Enter, m); return;
    case 0x0A: AddNamed(out, PcKey::Enter, m | Ctrl); return;
    case 0x09: AddNamed(out, PcKey::Tab, m); return;
    case 0x08:
    case 0x7F: AddNamed(out, PcKey::Backspace, m); return;
    case 0x1B: AddNamed(out, PcKey::Escape, m); return;
    case 0x00: AddKey(out, CharacterKeyStroke('2', m | Ctrl)); return;
    case 0x1C: AddKey(out, CharacterKeyStroke('\\', m | Ctrl)); return;
    case 0x1D: AddKey(out, CharacterKeyStroke(']', m | Ctrl)); return;
    case 0x1E: AddKey(out, CharacterKeyStroke('6', m | Ctrl)); return;
    case 0x1F: AddKey(out, CharacterKeyStroke('-', m | Ctrl)); return;
    default: break;
  }
  if (b < 0x20) {
    AddKey(out, CharacterKeyStroke(static_cast<uint8_t>('a' + b - 1), m | Ctrl));
  } else if (b == ' ') {
    AddNamed(out, PcKey::Space, m);
  } else if (b < 0x7F) {
    AddKey(out, CharacterKeyStroke(b, m));
  }
}

// A key named by its Unicode code point (modifyOtherKeys, CSI u).
void AddCodePoint(Out& out, int code, Modifiers m) {
  if ((code == 3 || (code == 'c' && m.ctrl)) && !m.alt) {
    out.push_back({TerminalInput::Kind::Interrupt, {}, {}});
  } else if (code >= 0 && code < 0x80) {
    AddByte(out, static_cast<uint8_t>(code), m);
  } else if (code > 0) {
    const auto pc = output::UnicodeToCp437(static_cast<char32_t>(code));
    if (pc) AddKey(out, CharacterKeyStroke(*pc, m));
  }
}

// One UTF-8 character from s at i: its length, or nullopt when cut off.
Used AddUtf8(std::string_view s, std::size_t i, Out& out, Modifiers m) {
  const auto lead = static_cast<uint8_t>(s[i]);
  const std::size_t length = lead >= 0xF8   ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
  if (length == 1) return 1;  // a stray continuation byte, or no UTF-8 at all
  std::size_t available = 1;
  while (available < length && i + available < s.size()) {
    if ((static_cast<uint8_t>(s[i + available]) & 0xC0) != 0x80)
      return available;  // broken: skip it
    ++available;
  }
  if (available < length) return std::nullopt;
  std::size_t at = 0;
  const std::string one(s.substr(i, length));
  const auto character = output::NextUtf8(one, at);
  if (character) AddCodePoint(out, static_cast<int>(*character), m);
  return length;
}

std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (const char c : parameters) {
    if (c == ';' || c == ':') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      if (n < 100000) n = n * 10 + (c - '0');
    }
  }
  return numbers;
}

int NumberAt(const std::vector<int>& numbers, std::size_t index, int fallback) {
  return index < numbers.size() && numbers[index] != 0 ? numbers[index] : fallback;
}

// The keys of CSI n ~ (and of rxvt's n $, n ^, n @).
std::optional<PcKey> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4:
    case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11: return PcKey::F1;
    case 12: return PcKey::F2;
    case 13: return PcKey::F3;
    case 14: return PcKey::F4;
    case 15: return PcKey::F5;
    case 17: return PcKey::F6;
    case 18: return PcKey::F7;
    case 19: return PcKey::F8;
    case 20: return PcKey::F9;
    case 21: return PcKey::F10;
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return std::nullopt;
  }
}

// The Linux console and rxvt send Shift+F3..F10 as F13..F20.
std::optional<PcKey> ShiftedFunctionKey(int n) {
  switch (n) {
    case 25: return PcKey::F3;
    case 26: return PcKey::F4;
    case 28: return PcKey::F5;
    case 29: return PcKey::F6;
    case 31: return PcKey::F7;
    case 32: return PcKey::F8;
    case 33: return PcKey::F9;
    case 34: return PcKey::F10;
    default: return std::nullopt;
  }
}

// The final letter of CSI 1;m X and SS3 X for the cursor block and F1..F4.
std::optional<PcKey> LetterKey(char final) {
  switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    default: return std::nullopt;
  }
}

// rxvt's lower-case arrows: with Shift after CSI, with Ctrl after SS3.
std::optional<PcKey> RxvtArrow(char final) {
  switch (final) {
    case 'a': return PcKey::Up;
    case 'b': return PcKey::Down;
    case 'c': return PcKey::Right;
    case 'd': return PcKey::Left;
    default: return std::nullopt;
  }
}

void AddPointer(Out& out, int button_code, int x, int y, bool sgr_release) {
  TerminalInput input{TerminalInput::Kind::Pointer, {}, {}};
  input.pointer.column = x - 1;
  input.pointer.row = y - 1;
  using Change = PointerReport::Change;
  const int button = button_code & 3;
  if ((button_code & (32 | 64 | 128)) != 0 || button == 1) {
    input.pointer.change = Change::Move;  // motion, the wheel, extra buttons, the middle button
  } else if (sgr_release) {
    input.pointer.change = button == 0   ? Change::LeftUp
                           : button == 2 ? Change::RightUp
                                         : Change::Move;
  } else {
    input.pointer.change = button == 0   ? Change::LeftDown
                           : button == 2 ? Change::RightDown
                                         : Change::AnyUp;
  }
  out.push_back(input);
}

void InterpretCsi(std::string_view parameters, std::string_view intermediates, char final, Out& out,
                  Modifiers extra) {
  if (!parameters.empty() && parameters[0] == '<') {
    if (final != 'M' && final != 'm') return;
    const std::vector<int> n = Numbers(parameters.substr(1));
    if (n.size() < 3) return;
    AddPointer(out, n[0], n[1], n[2], final == 'm');
    return;
  }
  if (!intermediates.empty()) return;
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>' || parameters[0] == '='))
    return;
  const std::vector<int> n = Numbers(parameters);
  const Modifiers m = extra | FromParameter(NumberAt(n, 1, 1));
  if (final == 'Z') {
    AddNamed(out, PcKey::Tab, m | Shift);
    return;
  }
  if (final == 'u') {
    AddCodePoint(out, n[0], m);
    return;
  }
  if (const auto key = LetterKey(final)) {
    // A cursor position report would look like F3 with a row; we never ask for one.
    if (final == 'R' && NumberAt(n, 0, 1) != 1) return;
    AddNamed(out, *key, m);
    return;
  }
  if (const auto key = RxvtArrow(final)) {
    AddNamed(out, *key, extra | Shift);
    return;
  }
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    Modifiers rxvt = m;
    if (final == '$') rxvt = extra | Shift;
    if (final == '^') rxvt = extra | Ctrl;
    if (final == '@') rxvt = extra | Shift | Ctrl;
    const int code = NumberAt(n, 0, 0);
    if (code == 27 && final == '~') {  // modifyOtherKeys: CSI 27 ; m ; code ~
      AddCodePoint(out, NumberAt(n, 2, 0), m);
    } else if (const auto key = TildeKey(code)) {
      AddNamed(out, *key, rxvt);
    } else if (const auto shifted = ShiftedFunctionKey(code)) {
      AddNamed(out, *shifted, rxvt | Shift);
    }
  }
}

Used DecodeAt(std::string_view s, std::size_t i, Out& out, Modifiers extra);

// CSI: s[i] is the byte after ESC [.
Used DecodeCsi(std::string_view s, std::size_t i, Out& out, Modifiers extra) {
  const std::size_t start = i;
  if (i >= s.size()) return std::nullopt;
  if (s[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A .. E
    if (i + 1 >= s.size()) return std::nullopt;
    const char c = s[i + 1];
    if (c >= 'A' && c <= 'E')
      AddNamed(out, static_cast<PcKey>(static_cast<int>(PcKey::F1) + (c - 'A')), extra);
    return 2;
  }
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  const std::size_t parameters_end = i;
  // rxvt ends Shift+key with $, which is an intermediate byte elsewhere.
  if (i < s.size() && s[i] == '$' && i > start && s[start] >= '0' && s[start] <= '9') {
    InterpretCsi(s.substr(start, i - start), {}, '$', out, extra);
    return i + 1 - start;
  }
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i >= s.size()) {
    if (i - start > LongestSequence) return i - start;
    return std::nullopt;
  }
  const char final = s[i];
  if (final < 0x40 || final > 0x7E)
    return i - start;  // broken off: what follows is input of its own
  const std::string_view parameters = s.substr(start, parameters_end - start);
  const std::string_view intermediates = s.substr(parameters_end, i - parameters_end);
  if (final == 'M' && parameters.empty() &&
      intermediates.empty()) {  // X10 mouse: three bytes follow
    if (i + 3 >= s.size()) return std::nullopt;
    const auto b = static_cast<uint8_t>(s[i + 1]);
    const auto x = static_cast<uint8_t>(s[i + 2]);
    const auto y = static_cast<uint8_t>(s[i + 3]);
    if (b >= 32 && x > 32 && y > 32) AddPointer(out, b - 32, x - 32, y - 32, false);
    return i + 4 - start;
  }
  InterpretCsi(parameters, intermediates, final, out, extra);
  return i + 1 - start;
}

// SS3: s[i] is the byte after ESC O. Old xterms put a modifier digit first.
Used DecodeSs3(std::string_view s, std::size_t i, Out& out, Modifiers extra) {
  const std::size_t start = i;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i >= s.size()) return std::nullopt;
  const std::vector<int> n = Numbers(s.substr(start, i - start));
  const Modifiers m = extra | FromParameter(n.back());
  const char final = s[i];
  if (const auto key = LetterKey(final)) {
    AddNamed(out, *key, m);
  } else if (const auto arrow = RxvtArrow(final)) {
    AddNamed(out, *arrow, extra | Ctrl);
  } else if (final == 'M') {
    AddNamed(out, PcKey::Enter, m);  // the keypad's Enter
  } else if (final >= 'j' && final <= 'y') {
    static constexpr std::string_view keypad =
        "*+,-./0123456789";  // j .. y in application keypad mode
    AddByte(out, static_cast<uint8_t>(keypad[static_cast<std::size_t>(final - 'j')]), m);
  } else if (final == 'X') {
    AddByte(out, '=', m);
  }
  return i + 1 - start;
}

// ESC at s[i].
Used DecodeEscape(std::string_view s, std::size_t i, Out& out, Modifiers extra) {
  if (i + 1 >= s.size()) return std::nullopt;
  const char next = s[i + 1];
  const Modifiers alt = extra | Alt;
  if (next == '[') {
    const Used used = DecodeCsi(s, i + 2, out, extra);
    return used ? Used{*used + 2} : std::nullopt;
  }
  if (next == 'O') {
    const Used used = DecodeSs3(s, i + 2, out, extra);
    return used ? Used{*used + 2} : std::nullopt;
  }
  if (next == Esc) {
    // rxvt sends Alt with a sequence as ESC and the sequence; two Escs on
    // their own are two presses of Esc.
    if (i + 2 >= s.size()) return std::nullopt;
    if (s[i + 2] == '[' || s[i + 2] == 'O') {
      const Used used = DecodeEscape(s, i + 1, out, alt);
      return used ? Used{*used + 1} : std::nullopt;
    }
    AddNamed(out, PcKey::Escape, extra);
    return 1;
  }
  const Used used = DecodeAt(s, i + 1, out, alt);
  return used ? Used{*used + 1} : std::nullopt;
}

Used DecodeAt(std::string_view s, std::size_t i, Out& out, Modifiers extra) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (b == 0x1B) return DecodeEscape(s, i, out, extra);
  if (b >= 0x80) return AddUtf8(s, i, out, extra);
  AddByte(out, b, extra);
  return 1;
}

}  // namespace

DecodedInput DecodeTerminalInput(std::string_view bytes, bool final) {
  DecodedInput result;
  std::size_t i = 0;
  while (i < bytes.size()) {
    Out step;
    const Used used = DecodeAt(bytes, i, step, {});
    if (used) {
      result.inputs.insert(result.inputs.end(), step.begin(), step.end());
      i += *used;
      continue;
    }
    if (!final) break;
    // Nothing more came: take what is there as typed.
    const std::size_t left = bytes.size() - i;
    if (bytes[i] != Esc) {
      i = bytes.size();  // the start of a UTF-8 character that never ended
    } else if (left == 2 && static_cast<uint8_t>(bytes[i + 1]) < 0x80 && bytes[i + 1] != Esc) {
      AddByte(result.inputs, static_cast<uint8_t>(bytes[i + 1]), Alt);
      i += 2;
    } else {
      AddNamed(result.inputs, PcKey::Escape, {});
      i += 1;
    }
  }
  result.consumed = i;
  return result;
}

}  // namespace hosts
