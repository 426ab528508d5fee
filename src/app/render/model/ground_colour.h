// The colour the picture gives the ground and the sea at a height: the land
// band by height, as a ridge segment is filled from its left end, or the
// water band by depth, as the sea is shaded. The rule of a mesh's vertex
// colours, a texture's texels and a finer picture's segments.
#pragma once

#include <cstdint>

#include "terrain/height_map.h"
#include "terrain/random.h"

namespace app {

// A real height as the program's whole step it rounds to (halves to even,
// the program's one rule); the program's own heights are whole already.
inline int16_t WholeHeight(float h) { return static_cast<int16_t>(terrain::RoundHalfEven(h)); }

// The palette index of ground or sea at a whole height: at or below sea
// level the sea's, 32 - h / 2 (truncated); above it the land's, 127 - h.
inline uint8_t GroundColour(int16_t h) {
  return static_cast<uint8_t>(h > terrain::SeaLevel ? 127 - h : 32 - h / 2);
}

}  // namespace app
