/*
 * Runs a one-row menu as a loop: draw the bar, wait for a code, then move the selection or settle
 * on an item. An item picked by its own code is not returned at once: the loop goes round again,
 * so the bar shows it highlighted first. Enter returns the current selection without another
 * redraw.
 */
#include "textui/menu_bar.h"

#include "platform/console.h"
#include "platform/memory.h"
#include "textui/input_codes.h"
#include "textui/mouse_input.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace textui {
namespace {

constexpr int16_t DrawOnlyBase = 128;

void UseColors(int16_t text, int16_t back) {
  platform::SetTextColor(static_cast<uint8_t>(text));
  platform::SetBackColor(static_cast<uint8_t>(back));
}

// Each item after one blank, the selected one (with its blank) highlighted,
// then blanks to the end of the row; the cursor goes to the first letter of
// the selected item.
void DrawBar(uint8_t row, int n, int16_t selection, std::span<const MenuItemText> items) {
  platform::MoveCursor(1, row);
  uint8_t selected_column = 0;
  for (int k = 1; k <= n; ++k) {
    if (k == selection) {
      UseColors(TextUi.HighlightTextColor, TextUi.HighlightBackColor);
      selected_column = platform::CursorColumn();
    } else {
      UseColors(TextUi.BoxTextColor, TextUi.BoxBackColor);
    }
    platform::WriteChar(' ');
    platform::WriteText(items[static_cast<std::size_t>(k - 1)].view());
  }
  UseColors(TextUi.BoxTextColor, TextUi.BoxBackColor);
  for (int column = platform::CursorColumn(); column <= platform::TextColumns; ++column)
    platform::WriteChar(' ');
  // If no item matched the selection, selected_column is still 0 and the cursor goes to column 1.
  platform::MoveCursor(static_cast<uint8_t>(selected_column + 1), row);
}

}  // namespace

uint8_t MenuBar(uint8_t row, int16_t defaultItem, std::span<const MenuItemText> items) {
  int n = 0;
  while (n < MaxMenuItems && static_cast<std::size_t>(n) < items.size() &&
         !items[static_cast<std::size_t>(n)].empty())
    ++n;

  // 131 gives 131 - 128 = 3, so item 3 is drawn highlighted and returned with no wait; 128 itself
  // still waits.
  const bool draw_only = defaultItem > DrawOnlyBase;
  int16_t selection = draw_only ? static_cast<int16_t>(defaultItem - DrawOnlyBase) : defaultItem;
  DiscardReleases();

  int picked = 0;
  for (;;) {
    // The pick overrides whatever MoveSelection made of the same code below.
    if (picked != 0) selection = static_cast<int16_t>(picked);
    DrawBar(row, n, selection, items);
    if (draw_only || picked != 0) return static_cast<uint8_t>(selection);

    const uint8_t code = WaitForMenuCode(PointerAxis::Across);
    for (int k = 1; k <= n; ++k) {
      // The search does not stop at a match, so the last of several matching items wins.
      if (static_cast<uint8_t>(items[static_cast<std::size_t>(k - 1)][0]) == code) picked = k;
    }
    switch (code) {
      case EnterKey: return static_cast<uint8_t>(selection);
      case EscKey: return InputNone;
      default:
        selection = MoveSelection(code, PointerAxis::Across, selection, static_cast<int16_t>(n));
        break;
    }
  }
}

}  // namespace textui
