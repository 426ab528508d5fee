// SDL's keyboard events as a US PC keyboard delivers them to the BIOS
// keyboard buffer. Typed characters come from SDL's text input, so the
// user's layout, Shift and Caps Lock decide them; named keys (Enter, the
// arrows, the function keys...) and combinations with Ctrl or Alt come from
// the key events. Two keys belong to the window, not the program: Alt+Enter
// and PrtSc.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

struct KeyPress {
  enum class Kind : uint8_t {
    Nothing,           // nothing for the program (a lone modifier, or text to follow)
    Stroke,            // a key for the program
    ToggleFullscreen,  // Alt+Enter
    Screenshot,        // PrtSc
  };
  Kind kind = Kind::Nothing;
  platform::KeyStroke stroke{};
  // The text event that follows this key event, if any, is part of this
  // press and must not be typed as well.
  bool takes_text = false;
};

// One key-down event. following_text is the text of the text-input event that
// the same press produced (empty if none): a combination with the right Alt
// (or Ctrl+Alt) whose text is another character than the key's own is the
// layout's AltGr at work, and types that character instead.
KeyPress TranslateKeyDown(SDL_Keycode key, uint16_t modifiers, bool repeat,
                          std::string_view following_text = {});

// The keys a text-input event types: its characters that code page 437 has.
std::vector<platform::KeyStroke> TranslateText(std::string_view utf8);

}  // namespace hosts
