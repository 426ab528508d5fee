// A browser's key presses (KeyboardEvent.key and its modifiers) as the keys
// of a US PC keyboard, and the presses the page leaves to the browser because
// a user needs them there (closing the tab, a new tab, reloading, full screen).
#pragma once

#include <string_view>

#include "hosts/common/pc_keys.h"
#include "platform/keyboard.h"

namespace hosts {

struct WebKeyPress {
  enum class Kind : uint8_t {
    Stroke,   // the PC gets stroke; the browser does nothing with the press
    Browser,  // the browser's own shortcut, left to it
    Nothing,  // no PC key (a modifier alone, a dead key): the browser may have it
  };
  Kind kind = Kind::Nothing;
  platform::KeyStroke stroke{};
};

// key is KeyboardEvent.key: a printable character in UTF-8 or a key name
// ("Enter", "ArrowLeft", "F5", ...).
WebKeyPress TranslateWebKey(std::string_view key, Modifiers modifiers);

}  // namespace hosts
