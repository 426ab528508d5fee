#include "terrain/generator.h"

#include <cstddef>

#include "platform/console.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace terrain {
namespace {

constexpr std::size_t MapLast = MapSize - 1;  // 128

// The seed changes at every point, and so does the count of points to the
// next mark. A run keeps them in locals, where the compiler can hold them in
// registers, and brings RandomSeed and ProgressCount up to date whenever
// anything outside the generator could look (at every mark, and when the run
// ends).
struct Run {
  uint32_t seed;
  int32_t marks;      // written so far
  int32_t untilMark;  // evaluations left before the count is the next multiple of 100

  void Publish(int32_t count) const {
    Terrain.RandomSeed = seed;
    Terrain.ProgressCount = count;
  }
};

// One point: the progress step, then one random draw, then the neighbours'
// average (truncated toward zero) plus the rounded displacement. The
// displacement, (r - 0.5) * step * Roughness, is narrowed to single
// precision before it is rounded; scale is step * Roughness, a product that
// gives the same displacement, since step is a power of two.
template <int Neighbours>
inline void EvaluatePoint(Run& run, int16_t& point, double scale, int16_t sum) {
  if (--run.untilMark == 0) {
    run.untilMark = PointsPerMark;
    ++run.marks;
    run.Publish(run.marks * PointsPerMark);
    platform::WriteChar(ProgressMark);
  }
  const double r = StepRandom(run.seed);
  const auto displacement = static_cast<float>((r - 0.5) * scale);
  const auto average = static_cast<int16_t>(sum / Neighbours);
  point = static_cast<int16_t>(average + RoundHalfEven(displacement));
}

// The loops advance by step and go on while the index is at most 128, the
// order of the program's 8-bit loops. Their indices never pass 192, so the
// wider ones the loops count with here take the same values.
inline void RefineAlongX(Run& run, HeightGrid& map, std::size_t step, std::size_t half, double scale) {
  for (std::size_t z = 0; z <= MapLast; z += step) {
    for (std::size_t x = half; x <= MapLast; x += step) {
      const auto sum = static_cast<int16_t>(map[x - half][z] + map[x + half][z]);
      EvaluatePoint<2>(run, map[x][z], scale, sum);
    }
  }
}

inline void RefineAlongZ(Run& run, HeightGrid& map, std::size_t step, std::size_t half, double scale) {
  for (std::size_t x = 0; x <= MapLast; x += step) {
    auto& column = map[x];
    for (std::size_t z = half; z <= MapLast; z += step) {
      const auto sum = static_cast<int16_t>(column[z - half] + column[z + half]);
      EvaluatePoint<2>(run, column[z], scale, sum);
    }
  }
}

inline void RefineCentres(Run& run, HeightGrid& map, std::size_t step, std::size_t half, double scale) {
  for (std::size_t x = half; x <= MapLast; x += step) {
    const auto& left = map[x - half];
    const auto& right = map[x + half];
    auto& column = map[x];
    for (std::size_t z = half; z <= MapLast; z += step) {
      const auto sum = static_cast<int16_t>(left[z - half] + left[z + half] + right[z - half] + right[z + half]);
      EvaluatePoint<4>(run, column[z], scale, sum);
    }
  }
}

}  // namespace

void GenerateTerrain() {
  Run run{Terrain.RandomSeed, 0, PointsPerMark};
  run.Publish(0);
  HeightGrid& map = Terrain.HeightMap;
  const double roughness = Terrain.Roughness;  // it does not change while a run goes on
  for (int level = 7; level >= 1; --level) {
    const int step = 1 << (level - 1);
    const int half = step / 2;
    const double scale = step * roughness;
    const auto wide_step = static_cast<std::size_t>(step);
    const auto wide_half = static_cast<std::size_t>(half);
    RefineAlongX(run, map, wide_step, wide_half, scale);
    RefineAlongZ(run, map, wide_step, wide_half, scale);
    RefineCentres(run, map, wide_step, wide_half, scale);
  }
  run.Publish(PointsPerRun);
}

}  // namespace terrain
