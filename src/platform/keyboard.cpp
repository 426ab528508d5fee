#include "platform/keyboard.h"

#include <array>

namespace platform {
namespace {

// A ring of 16 slots, one always free, as the BIOS keeps it.
std::array<KeyStroke, KeyBufferCapacity + 1> ring{};
int head = 0;
int tail = 0;

int Next(int index) { return (index + 1) % static_cast<int>(ring.size()); }

}  // namespace

bool PushKey(KeyStroke key) {
  if (Next(tail) == head) return false;
  ring[static_cast<std::size_t>(tail)] = key;
  tail = Next(tail);
  return true;
}

bool KeyBuffered() { return head != tail; }

std::optional<KeyStroke> PopKey() {
  if (head == tail) return std::nullopt;
  const KeyStroke key = ring[static_cast<std::size_t>(head)];
  head = Next(head);
  return key;
}

int KeysBuffered() { return (tail - head + static_cast<int>(ring.size())) % static_cast<int>(ring.size()); }

void ResetKeyboard() { head = tail = 0; }

}  // namespace platform
