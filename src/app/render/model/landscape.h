// One landscape as render writes it: the map after the last Generate and the
// views, the picture drawn from it, and the settings that make it again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/render/model/refine.h"
#include "app/render/model/settings.h"
#include "terrain/height_map.h"

namespace app {

struct Landscape {
  // The settings of this one landscape on its own: a batch's, with its own
  // generation in place of the first.
  RenderSettings settings;
  uint32_t seed_before = 0;       // RandomSeed before its Generate
  uint32_t seed_after = 0;        // and after it
  int clamped = 0;                // heights that the last clamp cut back
  terrain::HeightGrid heights{};  // the program's map, views applied
  FineGrid fine;  // the landscape at settings.size points a side (the program's map at 129)
  // The picture's palette indices, row by row, when drawn: the program's
  // 320 x 200, or at a finer size k = (size - 1) / 128 times that across and down.
  std::vector<uint8_t> frame;
  uint32_t frame_width = 0, frame_height = 0;
  std::array<uint8_t, 768> palette{};  // six-bit red, green, blue

  uint32_t Generation() const { return settings.generations; }  // 0 for the cleared map
};

// The landscape the generation-th Generate in a row makes from these
// settings, at their size, and its picture with draw: the program's own
// generator and drawer on the machine of this thread, as a fresh start of
// the program finds it. threads: those a finer grid is refined on (0 for
// one a processor).
Landscape MakeLandscape(const RenderSettings& settings, uint32_t generation, bool draw,
                        unsigned threads = 0);

// Where the landscape stands in the world: metres between neighbouring grid
// points, and metres a step of height.
struct Ground {
  double spacing = 30.0;
  double height_scale = 10.0;
};

}  // namespace app
