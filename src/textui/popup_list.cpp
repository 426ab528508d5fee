#include "textui/popup_list.h"

#include <algorithm>
#include <tuple>

#include "platform/console.h"
#include "textui/input_codes.h"
#include "textui/mouse_input.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace textui {

namespace {

constexpr uint8_t TitleLeft = 181;   // ╡
constexpr uint8_t TitleRight = 198;  // ╞
constexpr int LastSlot = static_cast<int>(std::tuple_size_v<ChoiceList>) - 1;

// The list being shown: where its frame stands and what it holds.
struct ListLayout {
  int x;
  int y;
  int width;    // the frame's, borders included
  int count;    // options
  int visible;  // option rows
};

void UseColors(int16_t text, int16_t back) {
  platform::SetTextColor(static_cast<uint8_t>(text));
  platform::SetBackColor(static_cast<uint8_t>(back));
}

// Positions beyond a byte are off the screen; the console ignores position 0.
void MoveTo(int column, int row) {
  const auto byte = [](int v) { return static_cast<uint8_t>(v >= 1 && v <= 255 ? v : 0); };
  platform::MoveCursor(byte(column), byte(row));
}

void WriteRun(uint8_t character, int count) {
  for (int i = 0; i < count; ++i) WriteBoxChar(character);
}

// Fills the options up with blanks to the frame's inner width, in the
// caller's list, and counts them. Slot 1 is always an option; the list ends
// before the first empty slot after it, or at the last slot when none is empty.
int CountAndFillOptions(ChoiceList& items, int inner_width) {
  int count = 1;
  for (;;) {
    ChoiceText& option = items[static_cast<std::size_t>(count)];
    while (static_cast<int>(option.size()) < inner_width && option.size() < option.capacity())
      option.Append(' ');
    if (count == LastSlot || items[static_cast<std::size_t>(count + 1)].empty()) return count;
    ++count;
  }
}

void DrawListFrame(const ListLayout& list, std::string_view title) {
  UseColors(TextUi.BoxTextColor, TextUi.BoxBackColor);
  MoveTo(list.x, list.y);
  WriteBoxChar(ListFrame[0]);
  WriteRun(ListFrame[1], list.width - 2);
  WriteBoxChar(ListFrame[2]);
  if (!title.empty()) {
    MoveTo(list.x + 1, list.y);
    WriteBoxChar(TitleLeft);
    for (const char c : title) WriteBoxChar(static_cast<uint8_t>(c));
    WriteBoxChar(TitleRight);
  }
  for (int k = 1; k <= list.visible; ++k) {
    MoveTo(list.x, list.y + k);
    platform::SetBackColor(static_cast<uint8_t>(TextUi.BoxBackColor));
    WriteBoxChar(ListFrame[3]);
    WriteRun(' ', list.width - 2);
    WriteBoxChar(ListFrame[3]);
    WriteShadowCells(2);
  }
  MoveTo(list.x, list.y + list.visible + 1);
  platform::SetBackColor(static_cast<uint8_t>(TextUi.BoxBackColor));
  WriteBoxChar(ListFrame[4]);
  WriteRun(ListFrame[1], list.width - 2);
  WriteBoxChar(ListFrame[5]);
  WriteShadowCells(2);
  MoveTo(list.x + 2, list.y + list.visible + 2);
  WriteShadowCells(list.width);
}

// When the highlight lies below the visible rows the options scroll so that
// it stands on the last of them.
void DrawChoices(const ListLayout& list, const ChoiceList& items, int selection) {
  const int offset = std::max(selection - list.visible, 0);
  for (int k = 1; k <= list.visible; ++k) {
    MoveTo(list.x + 1, list.y + k);
    if (offset + k == selection) {
      UseColors(TextUi.HighlightTextColor, TextUi.HighlightBackColor);
      TextUi.ListCursor =
          TextPosition{static_cast<int16_t>(list.x + 2), static_cast<int16_t>(list.y + k)};
    } else {
      UseColors(TextUi.BoxTextColor, TextUi.BoxBackColor);
    }
    WriteBoxChar(' ');
    for (const char c : items[static_cast<std::size_t>(offset + k)].view())
      WriteBoxChar(static_cast<uint8_t>(c));
    WriteBoxChar(' ');
  }
  MoveTo(TextUi.ListCursor.column, TextUi.ListCursor.row);
}

int SelectChoice(const ListLayout& list, const ChoiceList& items, int start) {
  DrawChoices(list, items, start);
  DiscardReleases();
  int current = start;
  for (;;) {
    const uint8_t code = WaitForMenuCode(PointerAxis::Down);
    bool picked = false;
    for (int k = 1; k <= list.count; ++k) {
      if (static_cast<uint8_t>(items[static_cast<std::size_t>(k)][0]) == code) {
        current = k;
        DrawChoices(list, items, current);
        picked = true;
      }
    }
    switch (code) {
      case EnterKey: return current;
      case EscKey: return InputNone;
      default:
        current = MoveSelection(code, PointerAxis::Down, static_cast<int16_t>(current),
                                static_cast<int16_t>(list.count));
        break;
    }
    DrawChoices(list, items, current);
    if (picked) return current;
  }
}

}  // namespace

uint8_t PopupList(int16_t x, int16_t y, int16_t defaultItem, std::string_view title,
                  ChoiceList& items) {
  const std::string_view shown_title = title.substr(0, 255);  // as the program's strings hold it
  const int start = defaultItem > 255 ? 1 : defaultItem;

  ListLayout list{};
  list.width = static_cast<int>(std::max(items[0].size(), shown_title.size())) + 4;
  list.count = CountAndFillOptions(items, list.width - 4);
  list.x = x > 0 ? x : (80 - list.width) / 2;
  list.y = y > 0 ? y : (24 - list.count) / 2;
  if (list.x + list.width > 78) list.x = 78 - list.width;
  if (list.y > 22) list.y = 22;
  // The frame stops at row 24: its bottom border is the last row it may take.
  list.visible = std::min(list.count, 23 - list.y);

  DrawListFrame(list, shown_title);
  return static_cast<uint8_t>(SelectChoice(list, items, start));
}

}  // namespace textui
