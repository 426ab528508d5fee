/*
 * Runs the keyboard buffer as a ring: keys enter at tail and leave at head, and equal indices mean
 * empty.
 */
#include "platform/keyboard.h"

#include "platform/machine_state.h"

namespace platform {
namespace {

int Next(int index) { return (index + 1) % static_cast<int>(Pc.keyboard.ring.size()); }

}  // namespace

bool PushKey(KeyStroke key) {
  KeyboardBuffer& k = Pc.keyboard;
  // One slot stays free, or full would look like empty: with head 0 and tail 15 the next key is
  // refused.
  if (Next(k.tail) == k.head) return false;
  k.ring[static_cast<std::size_t>(k.tail)] = key;
  k.tail = Next(k.tail);
  return true;
}

bool KeyBuffered() { return Pc.keyboard.head != Pc.keyboard.tail; }

std::optional<KeyStroke> PopKey() {
  KeyboardBuffer& k = Pc.keyboard;
  if (k.head == k.tail) return std::nullopt;
  const KeyStroke key = k.ring[static_cast<std::size_t>(k.head)];
  k.head = Next(k.head);
  return key;
}

int KeysBuffered() {
  const KeyboardBuffer& k = Pc.keyboard;
  const auto slots = static_cast<int>(k.ring.size());
  // Adding slots keeps the difference positive after a wrap: head 14, tail 2 gives 4.
  return (k.tail - k.head + slots) % slots;
}

}  // namespace platform
