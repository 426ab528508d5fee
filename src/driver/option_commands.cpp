/*
 * Each command opens a list at the cursor and turns the number that comes back into a change of
 * the display or terrain state. The options count from 1 in the order they are written, so a list
 * and the code that reads its result must change together. A result that names no option leaves
 * the settings and the height map as they were.
 */
#include "driver/option_commands.h"

#include <initializer_list>
#include <string_view>

#include "display/state.h"
#include "driver/landscape_record.h"
#include "platform/console.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"
#include "textui/input_codes.h"
#include "textui/message_box.h"
#include "textui/popup_list.h"
#include "textui/text_screen.h"

namespace driver {

// The order is that of the list in ChooseRoughness: "Rough" is its third option, so a result of 3
// gives 2.0.
const std::array<float, 4> RoughnessTable = {0.0f, 0.5f, terrain::NormalRoughness, 2.0f};

namespace {

// A list held only while its command runs: the width template, the options,
// and the empty slot that ends them.
textui::ChoiceList MakeChoices(std::initializer_list<std::string_view> slots) {
  // The slots not named stay value-initialized. A caller names no more slots than a ChoiceList
  // holds.
  textui::ChoiceList list{};
  std::size_t i = 0;
  for (const std::string_view slot : slots) list[i++] = textui::ChoiceText(slot);
  return list;
}

// Every list opens in row 3, under the first letter of its menu item.
uint8_t OpenUnderMenuItem(int16_t defaultItem, textui::ChoiceList& choices) {
  textui::SetBoxColors(1, 15, 0);
  // The place comes from the cursor, so nothing may move it between the menu bar and this call.
  return textui::PopupList(platform::CursorColumn(),
                           static_cast<int16_t>(platform::CursorRow() + 2), defaultItem, "",
                           choices);
}

void ShowAtCursor(std::string_view text) {
  textui::SetBoxColors(15, 1, 0);
  textui::ShowMessage(platform::CursorColumn(), platform::CursorRow(), text, false);
}

}  // namespace

void ChooseEdges() {
  textui::ChoiceList EdgeChoices =
      MakeChoices({"############", "No Edges", "Black Edges", "Smart Edges", ""});
  const uint8_t result =
      OpenUnderMenuItem(static_cast<int16_t>(display::Display.EdgeMode + 1), EdgeChoices);
  // EdgeMode counts from 0 and the list from 1: mode 2 opens the list on item 3, "Smart Edges",
  // and choosing item 1 stores 0.
  if (result >= 1 && result <= 3) display::Display.EdgeMode = static_cast<uint8_t>(result - 1);
}

void ChooseRoughness() {
  textui::ChoiceList RoughnessChoices = MakeChoices({"######", "Smooth", "Normal", "Rough", ""});
  // The list opens on "Normal" whatever roughness is set, as the stored value is a float and not
  // an item number.
  const uint8_t result = OpenUnderMenuItem(2, RoughnessChoices);
  if (result >= 1 && result <= 3) terrain::Terrain.Roughness = RoughnessTable[result];
}

void ChooseView() {
  textui::ChoiceList ViewChoices =
      MakeChoices({"####################", "View From Other Side", "Invert Land & Water", ""});
  const uint8_t result = OpenUnderMenuItem(1, ViewChoices);
  if (result == 1) {
    // The message goes up first, so that it stands on the screen while the height map is worked
    // on.
    ShowAtCursor("Flipping, Please Wait...");
    terrain::FlipHeightMap();
  } else if (result == 2) {
    ShowAtCursor("Inverting, Please Wait...");
    terrain::InvertHeightMap();
  }
  // Outside the branches on purpose: the result is passed on even when it changed nothing.
  NoteView(result);
}

}  // namespace driver
