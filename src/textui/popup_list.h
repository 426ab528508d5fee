// The framed pop-up choice list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "textui/short_string.h"

namespace textui {

using ChoiceText = ShortString<24>;
// Slot 0 is the width template, then the options, then an empty slot.
using ChoiceList = std::array<ChoiceText, 256>;

struct TextPosition {
  int16_t column;
  int16_t row;
  bool operator==(const TextPosition&) const = default;
};

// x, y of 0 or less ask for the default position. Fills short options up
// with blanks in the caller's list. Returns the chosen option or 255.
uint8_t PopupList(int16_t x, int16_t y, int16_t defaultItem, std::string_view title,
                  ChoiceList& items);

}  // namespace textui
