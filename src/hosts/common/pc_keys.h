// The keys of a US PC keyboard as the BIOS keyboard buffer holds them:
// (character, scan code) pairs, with 0 as the character of an extended key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace hosts {

enum class PcKey : uint8_t {
  Enter,
  Escape,
  Space,
  Backspace,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

inline constexpr Modifiers Shift{true, false, false};
inline constexpr Modifiers Ctrl{false, true, false};
inline constexpr Modifiers Alt{false, false, true};

// Both sets held down: Shift | Ctrl.
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return {a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

// The pair a named key gives, nullopt where the PC gives none (Ctrl+Space is
// a blank, for instance; nothing is lost there, but Alt+Ctrl combinations
// and the like give nothing).
std::optional<platform::KeyStroke> NamedKeyStroke(PcKey key, Modifiers modifiers = {});

// The pair a typed character gives. A letter, digit or punctuation mark gets
// the scan code of its key; Ctrl+letter gives the control code, Alt+letter or
// Alt+digit an extended key. Other code-page-437 characters (typed through
// a compose key, say) come with scan code 0.
std::optional<platform::KeyStroke> CharacterKeyStroke(uint8_t character, Modifiers modifiers = {});

// The key a script or a user names: "Enter", "Esc", "F1", "PgUp" and so on,
// in any case. nullopt for a name we do not know.
std::optional<PcKey> PcKeyByName(std::string_view name);

}  // namespace hosts
