/*
 * Tracks how the current landscape was made and drawn: a generate starts the notes afresh, view
 * choices toggle them, a drawing ties the picture to them, and LandscapeShown merges them with the
 * live state.
 */
#include "driver/landscape_record.h"

#include "display/state.h"
#include "terrain/state.h"

namespace driver {

thread_local constinit LandscapeRecord Record;

std::optional<ShownLandscape> LandscapeShown() {
  if (!Record.generated) return std::nullopt;
  ShownLandscape shown;
  shown.seed_before = Record.seed_before;
  shown.roughness = Record.roughness;
  shown.flipped = Record.flipped;
  shown.inverted = Record.inverted;
  // A cached picture is shown again as it was drawn; else the next drawing
  // takes the settings as they stand.
  const bool cached = display::Display.ImageValid && Record.picture_of_it;
  // Drawn at 1.0 with Roughness then set to 2.0, a picture still cached reports 1.0.
  shown.picture_roughness = cached ? Record.picture_roughness : terrain::Terrain.Roughness;
  shown.edge_mode = cached ? Record.picture_edge_mode : display::Display.EdgeMode;
  return shown;
}

void NoteGenerate(uint32_t seed_before, float roughness) {
  Record.generated = true;
  Record.seed_before = seed_before;
  Record.roughness = roughness;
  Record.flipped = false;
  Record.inverted = false;
  Record.picture_of_it = false;
}

void NoteView(uint8_t choice) {
  if (choice == 1) Record.flipped = !Record.flipped;
  if (choice == 2) Record.inverted = !Record.inverted;
}

void NoteDrawing() {
  // Tested before DrawLandscape sets ImageValid; afterwards a fresh drawing would pass for a
  // cached one and keep stale settings.
  if (!display::Display.ImageValid) {
    Record.picture_roughness = terrain::Terrain.Roughness;
    Record.picture_edge_mode = display::Display.EdgeMode;
  }
  Record.picture_of_it = true;
}

}  // namespace driver
