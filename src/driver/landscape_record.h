// What the program has made, kept beside its state and never read by it: the
// landscape of the last Generate and the picture Display shows of it, so that
// a saved picture can say how to make that landscape again. The commands note
// what they do here; nothing the program does depends on it.
#pragma once

#include <cstdint>
#include <optional>

#include "display/scene.h"
#include "terrain/generator.h"

namespace driver {

struct LandscapeRecord {
  bool generated = false;                      // a Generate has run since power-on
  uint32_t seed_before = 0;                    // RandomSeed before the last Generate
  float roughness = terrain::NormalRoughness;  // the Roughness that Generate used
  // The View choices since, as they leave the map: two flips undo each other,
  // and so do two inversions, and a flip and an inversion commute.
  bool flipped = false;
  bool inverted = false;
  // The Roughness and EdgeMode the cached picture was drawn with; when
  // ImageValid is false, the next Display draws with the current ones.
  float picture_roughness = terrain::NormalRoughness;
  uint8_t picture_edge_mode = display::SmartEdges;
  // Whether that picture is of this landscape: a Generate runs, progress box
  // and all, with the last landscape's picture still marked valid.
  bool picture_of_it = false;

  bool operator==(const LandscapeRecord&) const = default;
};

extern thread_local constinit LandscapeRecord Record;

// The landscape on the screen, or the one Display would show, as the record
// and the program's state say: nullopt before the first Generate.
struct ShownLandscape {
  uint32_t seed_before = 0;
  float roughness = terrain::NormalRoughness;
  bool flipped = false;
  bool inverted = false;
  float picture_roughness = terrain::NormalRoughness;  // the skirts' depth
  uint8_t edge_mode = display::SmartEdges;

  bool operator==(const ShownLandscape&) const = default;
};
std::optional<ShownLandscape> LandscapeShown();

// The commands' notes.
void NoteGenerate(uint32_t seed_before, float roughness);
void NoteView(uint8_t choice);  // 1 View From Other Side, 2 Invert Land & Water
void NoteDrawing();             // before DrawLandscape: what a fresh drawing uses

}  // namespace driver
