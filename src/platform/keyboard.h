// The BIOS keyboard buffer: (character, scan code) pairs in the order typed.
// The host puts keys in; the console layer takes them out.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

struct KeyStroke {
  uint8_t character;  // 0 for an extended key
  uint8_t scan;       // the PC scan code
};

// The BIOS buffer has room for 15 keys; a key typed into a full buffer is lost.
inline constexpr int KeyBufferCapacity = 15;

// For hosts. Returns false when the buffer was full and the key was dropped.
bool PushKey(KeyStroke key);

bool KeyBuffered();
std::optional<KeyStroke> PopKey();
int KeysBuffered();

}  // namespace platform
