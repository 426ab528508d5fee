// The program's landscape on a finer grid: `render --size N`. The points at
// multiples of (N - 1) / 128 hold the program's heights exactly; the points
// between are added by going on with its midpoint displacement, level by
// level, in real numbers: each new point is the average of its two or four
// neighbours one level up, plus a displacement in proportion to the level's
// spacing and to the roughness, as the program's own levels have. The random
// numbers come from a counter-based generator keyed by the landscape (the
// seed before its own Generate) and the point, so every point is the same in
// any run, with any number of threads or jobs, in any batch; README.md
// ("Finer landscapes") says exactly how they are drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/height_map.h"

namespace app {

// The sizes render takes: 2^k * 128 + 1 points a side.
inline constexpr int CoarseSize = terrain::MapSize;  // 129
inline constexpr int LargestSize = 4097;
bool IsLandscapeSize(int size);

// A landscape's heights on a grid of size x size points, in the program's
// units (a step of height; -63..63), row by row of depth z, each row x = 0
// on: the height at (x, z) is heights[z * size + x].
struct FineGrid {
  int size = CoarseSize;
  std::vector<float> heights;

  float At(int x, int z) const {
    return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(x)];
  }
};

// The random number of one point of the finest grid (4097 a side) for a
// landscape: in 0..1, 1 excluded, to 24 bits.
float PointRandom(uint32_t seed, uint32_t x, uint32_t z);

// The program's map (HeightMap[x][z], as Generate leaves it, before any
// view) refined to size points a side, for the landscape whose Generate
// started from seed, with the roughness it was made with (0.5, 1 or 2; 0
// adds nothing to the averages). threads: how many to share the work over
// (0 for one a processor). A grid holds the next smaller one at its even
// points.
FineGrid Refine(const terrain::HeightGrid& coarse, uint32_t seed, float roughness, int size,
                unsigned threads = 0);

// The View choices on a fine grid, as the program's FlipHeightMap and
// InvertHeightMap act on its map.
void FlipFine(FineGrid& grid);
void InvertFine(FineGrid& grid);

}  // namespace app
