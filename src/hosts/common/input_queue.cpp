/*
 * Holds keys and other input in one first-in, first-out queue and moves them into the PC as the
 * keyboard buffer gets room. Deliver empties the queue from the front and stops at the first key
 * that does not fit; Deliverable asks, without moving anything, whether the front entry could go
 * now.
 */
#include "hosts/common/input_queue.h"

#include <utility>

namespace hosts {
namespace {

bool KeyBufferFull() { return platform::KeysBuffered() >= platform::KeyBufferCapacity; }

}  // namespace

void InputQueue::Key(platform::KeyStroke key) { entries_.push_back({true, key, {}}); }

void InputQueue::Other(std::function<void()> apply) {
  entries_.push_back({false, {}, std::move(apply)});
}

bool InputQueue::Deliver() {
  bool delivered = false;
  while (!entries_.empty()) {
    Entry& entry = entries_.front();
    if (entry.is_key) {
      // A key that does not fit stays at the front and holds back all behind it. With room for one
      // key and A, B and a mouse move waiting, A goes, B and the mouse move stay, and the result
      // is true.
      if (KeyBufferFull() || !platform::PushKey(entry.key)) break;
    } else {
      entry.apply();
    }
    // Removed only after its last use, because entry refers to the element inside the deque.
    entries_.pop_front();
    delivered = true;
  }
  return delivered;
}

bool InputQueue::Deliverable() const {
  // Only the front counts: input other than a key needs no room, so it can go even when the key
  // buffer is full.
  return !entries_.empty() && (!entries_.front().is_key || !KeyBufferFull());
}

}  // namespace hosts
