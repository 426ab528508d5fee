#include "terrain/height_map.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "terrain/state.h"

namespace terrain {

// One block of zeros: column by column, each fill is a string store of its
// own, whose start-up costs more than its 258 bytes.
void ClearHeightMap() { Terrain.HeightMap = {}; }

void ClampHeights() {
  // Every height is written, clamped or not, so the loop runs without a
  // branch. A column's first 128, a count of whole vectors, then its last:
  // at -O2 GCC vectorises only loops that need no scalar remainder.
  constexpr std::size_t Whole = MapSize - 1;
  auto clamp = [](int16_t h) { return std::clamp<int16_t>(h, -MaxHeight, MaxHeight); };
  for (auto& column : Terrain.HeightMap) {
    for (std::size_t z = 0; z < Whole; ++z) column[z] = clamp(column[z]);
    column[Whole] = clamp(column[Whole]);
  }
}

void FlipHeightMap() {
  // z runs to 64 inclusive; the middle row is exchanged with itself.
  for (auto& column : Terrain.HeightMap) {
    for (int z = 0; z <= MapSize / 2; ++z)
      std::swap(column[static_cast<std::size_t>(z)],
                column[static_cast<std::size_t>(MapSize - 1 - z)]);
  }
}

void InvertHeightMap() {
  for (auto& column : Terrain.HeightMap) {
    for (int16_t& h : column) h = static_cast<int16_t>(-h);
  }
}

}  // namespace terrain
