/*
 * Translates the landscape the driver reports as shown into render settings, and those into option
 * text. Without a landscape the settings are nullopt and the text is empty.
 */
#include "app/render/model/shown_settings.h"

#include "app/render/model/settings_chunk.h"
#include "display/scene.h"
#include "driver/landscape_record.h"
#include "driver/option_commands.h"

namespace app {
namespace {

// The Settings choice whose value this is (the program's roughness is
// always one of them).
Roughness RoughnessNamed(float value) {
  // Entry 0 of the table is passed over, so entry i stands for the enumerator with value i - 1: a
  // match at index 1 gives value 0.
  for (std::size_t i = 1; i < driver::RoughnessTable.size(); ++i) {
    if (driver::RoughnessTable[i] == value) return static_cast<Roughness>(i - 1);
  }
  return Roughness::Normal;
}

// A mode that is neither NoEdges nor BlackEdges counts as Smart.
Edges EdgesOf(uint8_t edge_mode) {
  return edge_mode == display::NoEdges      ? Edges::None
         : edge_mode == display::BlackEdges ? Edges::Black
                                            : Edges::Smart;
}

}  // namespace

std::optional<RenderSettings> ShownSettings() {
  const std::optional<driver::ShownLandscape> shown = driver::LandscapeShown();
  if (!shown) return std::nullopt;
  RenderSettings settings;
  settings.seed = shown->seed_before;
  settings.generations = 1;
  settings.roughness = RoughnessNamed(shown->roughness);
  if (shown->flipped) settings.views.push_back(ViewChange::Flip);
  if (shown->inverted) settings.views.push_back(ViewChange::Invert);
  settings.edges = EdgesOf(shown->edge_mode);
  // Skirts stay unset when both values are equal, and SettingsText then writes no --skirts.
  if (shown->picture_roughness != shown->roughness)
    settings.skirts = RoughnessNamed(shown->picture_roughness);
  return settings;
}

std::string ShownSettingsText() {
  const std::optional<RenderSettings> settings = ShownSettings();
  return settings ? SettingsText(*settings) : std::string();
}

}  // namespace app
