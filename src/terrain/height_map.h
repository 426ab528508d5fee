// The landscape: 129 x 129 signed heights, HeightMap[x][z], x across the
// picture, z in depth with z = 0 the far edge. At or below SeaLevel is water.
#pragma once

#include <array>
#include <cstdint>

namespace terrain {

inline constexpr int MapSize = 129;
inline constexpr int16_t SeaLevel = 0;
inline constexpr int16_t MaxHeight = 63;  // after every Generate: -63..63

// x-major: the heights of one x lie together, element 129 * x + z.
using HeightGrid = std::array<std::array<int16_t, MapSize>, MapSize>;

// The map itself is Terrain.HeightMap (terrain/state.h).

void ClearHeightMap();   // every height 0
void ClampHeights();     // above 63 becomes 63, below -63 becomes -63
void FlipHeightMap();    // front to back: z and 128 - z exchange places
void InvertHeightMap();  // every h becomes -h

}  // namespace terrain
