// The terrain model's state: the height map, the random source and the
// generator's settings. One record per thread that runs a program, its start
// values written here once; a fresh record is the model as the program is
// loaded with it.
#pragma once

#include <cstdint>

#include "terrain/generator.h"
#include "terrain/height_map.h"

namespace terrain {

struct TerrainState {
  HeightGrid HeightMap{};  // flat until the first Generate

  // The random source's whole state. 0 at program start, so every run makes
  // the same landscapes until the user reseeds from the clock.
  uint32_t RandomSeed = 0;

  // Smooth, normal or rough: scales the displacements of the generator and
  // the skirt depth of the drawing.
  float Roughness = NormalRoughness;

  // Points evaluated in the current run; 66,555 when a run is over.
  int32_t ProgressCount = 0;

  bool operator==(const TerrainState&) const = default;
};

extern thread_local constinit TerrainState Terrain;

}  // namespace terrain
