/*
 * Turns keys and characters into the keystrokes a PC BIOS would deliver: a character byte and a
 * scan code, with character 0 marking an extended key. NamedKeyStroke serves keys known by name,
 * CharacterKeyStroke those known by the character they type, and PcKeyByName finds the key for a
 * written name. When several modifiers are held, Alt is looked at before Ctrl and Ctrl before
 * Shift. An empty result means that the combination gives no keystroke.
 */
#include "hosts/common/pc_keys.h"

#include <array>
#include <cctype>
#include <string>

namespace hosts {
namespace {

using platform::KeyStroke;

struct ExtendedScans {
  uint8_t plain, shift, ctrl, alt;  // 0 where that combination gives nothing
};

// Function keys and the grey cursor block: every variant is an extended key.
ExtendedScans Extended(PcKey key) {
  switch (key) {
    case PcKey::F11: return {0x85, 0x87, 0x89, 0x8B};
    case PcKey::F12: return {0x86, 0x88, 0x8A, 0x8C};
    case PcKey::Home: return {0x47, 0x47, 0x77, 0x97};
    case PcKey::Up: return {0x48, 0x48, 0x8D, 0x98};
    case PcKey::PageUp: return {0x49, 0x49, 0x84, 0x99};
    case PcKey::Left: return {0x4B, 0x4B, 0x73, 0x9B};
    case PcKey::Right: return {0x4D, 0x4D, 0x74, 0x9D};
    case PcKey::End: return {0x4F, 0x4F, 0x75, 0x9F};
    case PcKey::Down: return {0x50, 0x50, 0x91, 0xA0};
    case PcKey::PageDown: return {0x51, 0x51, 0x76, 0xA1};
    case PcKey::Insert: return {0x52, 0x52, 0x92, 0xA2};
    case PcKey::Delete: return {0x53, 0x53, 0x93, 0xA3};
    // F1 to F10 have consecutive scan codes in each column, so PcKey must list them in a row. F3
    // gives n = 2: 0x3D plain, 0x56 with Shift, 0x60 with Ctrl, 0x6A with Alt. F11 and F12 do not
    // continue these runs and have cases of their own. Keys that NamedKeyStroke handles itself
    // must not get here.
    default: {
      const auto n =
          static_cast<uint8_t>(static_cast<int>(key) - static_cast<int>(PcKey::F1));  // F1..F10
      return {static_cast<uint8_t>(0x3B + n), static_cast<uint8_t>(0x54 + n),
              static_cast<uint8_t>(0x5E + n), static_cast<uint8_t>(0x68 + n)};
    }
  }
}

std::optional<KeyStroke> ExtendedKey(uint8_t scan) {
  // Without this an unknown key would become a keystroke of two zeros.
  if (scan == 0) return std::nullopt;
  return KeyStroke{0, scan};
}

// Scan codes of the US layout for the printable ASCII characters, shifted or not.
uint8_t AsciiScan(uint8_t c) {
  // rows and shifted must match column for column, since both characters of a key take the scan
  // code of its place: 'g' and 'G' are at index 4 of the third row, 0x1E + 4 = 0x22.
  static constexpr std::string_view rows[] = {"`1234567890-=", "qwertyuiop[]", "asdfghjkl;'",
                                              "zxcvbnm,./"};
  static constexpr std::string_view shifted[] = {"~!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"",
                                                 "ZXCVBNM<>?"};
  static constexpr uint8_t first_scan[] = {0x29, 0x10, 0x1E, 0x2C};
  if (c == ' ') return 0x39;
  if (c == '\\' || c == '|') return 0x2B;
  for (int r = 0; r < 4; ++r) {
    for (const auto* row : {&rows[r], &shifted[r]}) {
      const auto at = row->find(static_cast<char>(c));
      if (at == std::string_view::npos) continue;
      // The backquote's code lies outside the run of its row, so the row counts from '1' at index
      // 1: 0x02, up to '=' at index 12: 0x0D.
      if (r == 0) return at == 0 ? uint8_t{0x29} : static_cast<uint8_t>(0x01 + at);  // ` then 1..=
      return static_cast<uint8_t>(first_scan[r] + at);
    }
  }
  // No key of this layout types the character; ExtendedKey turns the 0 into no keystroke.
  return 0;
}

}  // namespace

std::optional<KeyStroke> NamedKeyStroke(PcKey key, Modifiers m) {
  switch (key) {
    case PcKey::Enter:
      if (m.alt) return KeyStroke{0, 0x1C};
      // Ctrl changes only the character, from carriage return to line feed; the scan code stays
      // that of the key.
      return KeyStroke{static_cast<uint8_t>(m.ctrl ? 10 : 13), 0x1C};
    case PcKey::Escape:
      if (m.alt) return KeyStroke{0, 0x01};
      return KeyStroke{27, 0x01};
    case PcKey::Space: return KeyStroke{32, 0x39};
    case PcKey::Backspace:
      if (m.alt) return KeyStroke{0, 0x0E};
      return KeyStroke{static_cast<uint8_t>(m.ctrl ? 127 : 8), 0x0E};
    case PcKey::Tab:
      if (m.alt) return KeyStroke{0, 0xA5};
      if (m.ctrl) return KeyStroke{0, 0x94};
      // The same scan code as plain Tab; only the character, 0 instead of 9, tells the two apart.
      if (m.shift) return KeyStroke{0, 0x0F};
      return KeyStroke{9, 0x0F};
    default: {
      const ExtendedScans scans = Extended(key);
      if (m.alt) return ExtendedKey(scans.alt);
      if (m.ctrl) return ExtendedKey(scans.ctrl);
      if (m.shift) return ExtendedKey(scans.shift);
      return ExtendedKey(scans.plain);
    }
  }
}

std::optional<KeyStroke> CharacterKeyStroke(uint8_t c, Modifiers m) {
  // Characters from 128 up have no key in the tables and carry scan code 0.
  const uint8_t scan = c < 128 ? AsciiScan(c) : 0;
  const bool letter = std::isalpha(c) != 0 && c < 128;
  const bool digit = c >= '0' && c <= '9';
  if (m.alt) {
    // The codes follow the keyboard's order, where 0 comes after 9: '1' gives 0x78, '9' gives 0x80
    // and '0' gives 0x81.
    if (digit) return KeyStroke{0, static_cast<uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1'))};
    if (c == '-') return KeyStroke{0, 0x82};
    if (c == '=') return KeyStroke{0, 0x83};
    return ExtendedKey(scan);  // Alt+letter and Alt+punctuation: the key's scan code
  }
  if (m.ctrl) {
    // The low five bits are the letter's place in the alphabet in either case: 'c' (0x63) and 'C'
    // (0x43) both give 3.
    if (letter) return KeyStroke{static_cast<uint8_t>(c & 0x1F), scan};
    switch (c) {
      case '[': return KeyStroke{27, scan};
      case '\\': return KeyStroke{28, scan};
      case ']': return KeyStroke{29, scan};
      case '6': return KeyStroke{30, scan};
      case '-': return KeyStroke{31, scan};
      // Ctrl+2 stands for the NUL character, so the scan code is what tells it from no key at all.
      case '2': return KeyStroke{0, 0x03};
      case ' ': return KeyStroke{32, 0x39};
      default: return std::nullopt;
    }
  }
  // Shift is applied to letters only. Other characters must come as typed: '!' and not '1' with
  // Shift.
  if (letter && m.shift) c = static_cast<uint8_t>(std::toupper(c));
  // A scan code of 0 is let through here, unlike with Alt, because the character alone still says
  // what was typed.
  return KeyStroke{c, scan};
}

std::optional<PcKey> PcKeyByName(std::string_view name) {
  std::string lower;
  // The cast keeps bytes from 128 up from reaching tolower as negative values, for which it is
  // undefined.
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, PcKey> names[] = {
      {"enter", PcKey::Enter},   {"return", PcKey::Enter},      {"esc", PcKey::Escape},
      {"escape", PcKey::Escape}, {"space", PcKey::Space},       {"backspace", PcKey::Backspace},
      {"tab", PcKey::Tab},       {"left", PcKey::Left},         {"right", PcKey::Right},
      {"up", PcKey::Up},         {"down", PcKey::Down},         {"home", PcKey::Home},
      {"end", PcKey::End},       {"pgup", PcKey::PageUp},       {"pageup", PcKey::PageUp},
      {"pgdn", PcKey::PageDown}, {"pagedown", PcKey::PageDown}, {"ins", PcKey::Insert},
      {"insert", PcKey::Insert}, {"del", PcKey::Delete},        {"delete", PcKey::Delete}};
  for (const auto& [n, key] : names) {
    if (lower == n) return key;
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    // Digits only, at most two and no leading zero: "f05" is refused, and stoi can neither throw
    // nor overflow. The size test above makes digits[0] exist.
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2 &&
        digits[0] != '0') {
      const int n = std::stoi(digits);
      // "f12" gives F1 + 11, so F11 and F12 must follow F10 in PcKey; "f13" falls through to no
      // key.
      if (n >= 1 && n <= 12) return static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1);
    }
  }
  return std::nullopt;
}

}  // namespace hosts
