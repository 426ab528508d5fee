// A thin layer over the mouse driver, and the wait for a key or a click.
#pragma once

#include <cstdint>

namespace textui {

struct MouseRecord {
  uint16_t buttons;  // bit 0 left down, bit 1 right down
  uint16_t count;
  uint16_t x;
  uint16_t y;
  bool operator==(const MouseRecord&) const = default;
};

inline constexpr uint16_t PointerHomeX = 312;  // column 40, row 13
inline constexpr uint16_t PointerHomeY = 96;

void MouseReset(bool& present);
void MouseGetPosition(MouseRecord& report);
void MouseSetPosition(uint16_t x, uint16_t y);
void MouseGetRelease(uint16_t button, MouseRecord& report);  // button 0 left, 1 right

// A key as read, or leftKey / rightKey for a button release; 255 when wait is
// not set and nothing was pending.
uint8_t GetKeyOrClick(bool wait, uint8_t leftKey, uint8_t rightKey);

// Throws away the release data of both buttons, so that only clicks from now
// on count. Nothing without a mouse.
void DiscardReleases();

// The menus read the pointer as a motion sensor along one axis: the bar
// across, the list down.
enum class PointerAxis : uint8_t { Across, Down };

// The wait of the menu bar and the list: puts the pointer at home, then polls
// until a code arrives. Within a poll a later source wins: left release (13),
// right release (27), a movement from home (250/251 across beyond 8 units,
// 253/252 down beyond 4, the pointer then going home again), a key, upper-cased.
uint8_t WaitForMenuCode(PointerAxis axis);

// What a code from that wait does to the selection of count items along the
// axis: NextWrap and the forward arrow go on, wrapping from the last to the
// first; the back arrow goes back, wrapping from the first to the last; the
// pointer moves without wrapping; Home and End go to the ends. An extended
// key's scan code is read here. Every other code leaves the selection.
int16_t MoveSelection(uint8_t code, PointerAxis axis, int16_t selection, int16_t count);

}  // namespace textui
