// Input the PC cannot take yet. The BIOS keyboard buffer holds 15 keys:
// keys typed or pasted faster than the program reads them wait here for
// room rather than being lost, and whatever came after a waiting key (the
// mouse's motion and buttons too) waits behind it, so that everything
// reaches the program in the order it was made.
#pragma once

#include <deque>
#include <functional>

#include "platform/keyboard.h"

namespace hosts {

class InputQueue {
 public:
  void Key(platform::KeyStroke key);
  // Input other than a key (the mouse's), applied to the PC in its turn.
  void Other(std::function<void()> apply);

  // Moves into the PC what it has room for, in order; true when anything
  // moved.
  bool Deliver();
  // Something waits that the PC has room for now: no time to wait for events.
  bool Deliverable() const;

 private:
  struct Entry {
    bool is_key = true;
    platform::KeyStroke key{};
    std::function<void()> apply;
  };
  std::deque<Entry> entries_;
};

}  // namespace hosts
