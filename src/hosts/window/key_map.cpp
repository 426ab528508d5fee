#include "hosts/window/key_map.h"

#include <optional>

#include "hosts/common/pc_keys.h"
#include "output/cp437.h"

namespace hosts {
namespace {

std::optional<PcKey> NamedKey(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2: return PcKey::Enter;
    case SDLK_ESCAPE: return PcKey::Escape;
    case SDLK_BACKSPACE: return PcKey::Backspace;
    case SDLK_TAB: return PcKey::Tab;
    case SDLK_F1: return PcKey::F1;
    case SDLK_F2: return PcKey::F2;
    case SDLK_F3: return PcKey::F3;
    case SDLK_F4: return PcKey::F4;
    case SDLK_F5: return PcKey::F5;
    case SDLK_F6: return PcKey::F6;
    case SDLK_F7: return PcKey::F7;
    case SDLK_F8: return PcKey::F8;
    case SDLK_F9: return PcKey::F9;
    case SDLK_F10: return PcKey::F10;
    case SDLK_F11: return PcKey::F11;
    case SDLK_F12: return PcKey::F12;
    case SDLK_LEFT: return PcKey::Left;
    case SDLK_RIGHT: return PcKey::Right;
    case SDLK_UP: return PcKey::Up;
    case SDLK_DOWN: return PcKey::Down;
    case SDLK_HOME: return PcKey::Home;
    case SDLK_END: return PcKey::End;
    case SDLK_PAGEUP: return PcKey::PageUp;
    case SDLK_PAGEDOWN: return PcKey::PageDown;
    case SDLK_INSERT: return PcKey::Insert;
    case SDLK_DELETE: return PcKey::Delete;
    default: break;
  }
  if (num_lock) return std::nullopt;  // the keypad types digits, which come as text
  switch (key) {
    case SDLK_KP_7: return PcKey::Home;
    case SDLK_KP_8: return PcKey::Up;
    case SDLK_KP_9: return PcKey::PageUp;
    case SDLK_KP_4: return PcKey::Left;
    case SDLK_KP_6: return PcKey::Right;
    case SDLK_KP_1: return PcKey::End;
    case SDLK_KP_2: return PcKey::Down;
    case SDLK_KP_3: return PcKey::PageDown;
    case SDLK_KP_0: return PcKey::Insert;
    case SDLK_KP_PERIOD: return PcKey::Delete;
    default: return std::nullopt;
  }
}

KeyPress Stroke(std::optional<platform::KeyStroke> stroke, bool takes_text) {
  KeyPress p;
  p.takes_text = takes_text;
  if (stroke) {
    p.kind = KeyPress::Kind::Stroke;
    p.stroke = *stroke;
  }
  return p;
}

// Whether the text is the key's own character, in either case: what the
// system types for an Alt combination that the layout does not change.
bool IsKeysOwnText(SDL_Keycode key, std::string_view text) {
  if (text.size() != 1) return false;
  const char c = text[0];
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return key < 128 && (static_cast<char>(key) == c || static_cast<char>(key) == lower);
}

}  // namespace

KeyPress TranslateKeyDown(SDL_Keycode key, uint16_t mod, bool repeat,
                          std::string_view following_text) {
  Modifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  // AltGr (the Mode key) types characters; it is no Alt.
  m.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;

  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && m.alt) {
    KeyPress p;
    if (!repeat) p.kind = KeyPress::Kind::ToggleFullscreen;
    return p;
  }
  if (key == SDLK_PRINTSCREEN) {
    KeyPress p;
    if (!repeat) p.kind = KeyPress::Kind::Screenshot;
    return p;
  }
  if (const auto named = NamedKey(key, (mod & KMOD_NUM) != 0))
    return Stroke(NamedKeyStroke(*named, m), true);
  if (!m.ctrl && !m.alt) return {};  // plain typing arrives as text
  if (key == SDLK_SPACE) return Stroke(NamedKeyStroke(PcKey::Space, m), true);
  if (key < 32 || key >= 127) return {};
  // The layout's AltGr (the right Alt, or Ctrl+Alt on some systems) gives a
  // character of its own: that is typing, not a combination. The left Alt
  // alone is always Alt.
  const bool may_be_alt_gr = (mod & KMOD_RALT) != 0 || (m.ctrl && m.alt);
  if (may_be_alt_gr && !following_text.empty() && !IsKeysOwnText(key, following_text)) return {};
  return Stroke(CharacterKeyStroke(static_cast<uint8_t>(key), m), true);
}

std::vector<platform::KeyStroke> TranslateText(std::string_view utf8) {
  std::vector<platform::KeyStroke> keys;
  const std::string text(utf8);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = output::NextUtf8(text, i);
    if (!c) continue;
    const auto code = output::UnicodeToCp437(*c);
    if (!code || *code == 0) continue;
    if (const auto stroke = CharacterKeyStroke(*code)) keys.push_back(*stroke);
  }
  return keys;
}

}  // namespace hosts
