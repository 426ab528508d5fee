// The one-line horizontal menu.
#pragma once

#include <cstdint>
#include <span>

#include "textui/short_string.h"

namespace textui {

using MenuItemText = ShortString<12>;
inline constexpr int MaxMenuItems = 8;

// Items are counted up to the first empty text, at most 8 and never past the
// end of the span. default 1..n selects an item; 129..128+n draws the bar
// with item default - 128 selected and returns that at once. Returns the
// chosen item or 255 (Esc, right button).
uint8_t MenuBar(uint8_t row, int16_t defaultItem, std::span<const MenuItemText> items);

}  // namespace textui
