// The 8-bit input codes of the key-or-click input, the menu bar and the list.
#pragma once

#include <cstdint>

namespace textui {

inline constexpr uint8_t InputNone = 255;     // nothing arrived
inline constexpr uint8_t NextWrap = 254;      // next item, wrapping round
inline constexpr uint8_t PointerDown = 253;   // the pointer moved down a row
inline constexpr uint8_t PointerUp = 252;     // ... up a row
inline constexpr uint8_t PointerLeft = 251;   // ... left two columns
inline constexpr uint8_t PointerRight = 250;  // ... right two columns
inline constexpr uint8_t ExtendedKey = 0;     // the scan code follows
inline constexpr uint8_t EnterKey = 13;
inline constexpr uint8_t EscKey = 27;

// Scan codes the menus act on.
inline constexpr uint8_t ScanHome = 71;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanEnd = 79;
inline constexpr uint8_t ScanDown = 80;

// The menus compare keys in capitals: a to z become A to Z, every other code
// stays. Scan codes go through it too, so 103, 104, 107, 109, 111 and 112
// (Ctrl+F10, Alt+F1, Alt+F4, Alt+F6, Alt+F8, Alt+F9) arrive as Home, Up,
// Left, Right, End and Down.
constexpr uint8_t UpperCased(uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 32) : code;
}

}  // namespace textui
