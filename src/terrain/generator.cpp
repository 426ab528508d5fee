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
  int32_t marks;       // written so far
  int32_t until_mark;  // evaluations left before the count is the next multiple of 100

  void Publish(int32_t count) const {
    Terrain.RandomSeed = seed;
    Terrain.ProgressCount = count;
  }
};

// One point: the progress step, then one random draw, then the neighbours'
// average (truncated toward zero, by the caller) plus the rounded
// displacement. The displacement, (r - 0.5) * step * Roughness, is narrowed
// to single precision before it is rounded; unit is FromMiddleUnit(step *
// Roughness), a product that gives the same displacement, since step is a
// power of two.
inline void EvaluatePoint(Run& run, int16_t& point, double unit, int16_t average) {
  if (--run.until_mark == 0) {
    run.until_mark = PointsPerMark;
    ++run.marks;
    run.Publish(run.marks * PointsPerMark);
    platform::WriteChar(ProgressMark);
  }
  const auto displacement = static_cast<float>(StepRandomFromMiddle(run.seed) * unit);
  point = static_cast<int16_t>(average + RoundHalfEven(displacement));
}

// The loops advance by step and go on while the index is at most 128, the
// order of the program's 8-bit loops. Their indices never pass 192, so the
// wider ones the loops count with here take the same values.
inline void RefineAlongX(Run& run, HeightGrid& map, std::size_t step, std::size_t half,
                         double unit) {
  for (std::size_t z = 0; z <= MapLast; z += step) {
    for (std::size_t x = half; x <= MapLast; x += step) {
      const auto sum = static_cast<int16_t>(map[x - half][z] + map[x + half][z]);
      EvaluatePoint(run, map[x][z], unit, static_cast<int16_t>(sum / 2));
    }
  }
}

inline void RefineAlongZ(Run& run, HeightGrid& map, std::size_t step, std::size_t half,
                         double unit) {
  for (std::size_t x = 0; x <= MapLast; x += step) {
    auto& column = map[x];
    for (std::size_t z = half; z <= MapLast; z += step) {
      const auto sum = static_cast<int16_t>(column[z - half] + column[z + half]);
      EvaluatePoint(run, column[z], unit, static_cast<int16_t>(sum / 2));
    }
  }
}

inline void RefineCentres(Run& run, HeightGrid& map, std::size_t step, std::size_t half,
                          double unit) {
  for (std::size_t x = half; x <= MapLast; x += step) {
    const auto& left = map[x - half];
    const auto& right = map[x + half];
    auto& column = map[x];
    for (std::size_t z = half; z <= MapLast; z += step) {
      const auto sum =
          static_cast<int16_t>(left[z - half] + left[z + half] + right[z - half] + right[z + half]);
      EvaluatePoint(run, column[z], unit, static_cast<int16_t>(sum / 4));
    }
  }
}

// The finest level (step 1, half 0) in the same three passes and the same
// order, three quarters of all points. A point's neighbours are the point
// itself, so its "average" is its height times 2 or 4, wrapped into 16 bits,
// divided back: an exact division, so an arithmetic shift. Without the
// general loops' neighbour sums, divisions and index arithmetic, the integer
// unit is left to the seed's chain, which sets the pace.
template <int Shift>
inline int16_t Itself(int16_t h) {
  return static_cast<int16_t>(static_cast<int16_t>(h << Shift) >> Shift);
}

inline void RefineFinest(Run& run, HeightGrid& map, double unit) {
  for (std::size_t z = 0; z <= MapLast; ++z) {
    for (std::size_t x = 0; x <= MapLast; ++x)
      EvaluatePoint(run, map[x][z], unit, Itself<1>(map[x][z]));
  }
  for (auto& column : map) {
    for (int16_t& h : column) EvaluatePoint(run, h, unit, Itself<1>(h));
  }
  for (auto& column : map) {
    for (int16_t& h : column) EvaluatePoint(run, h, unit, Itself<2>(h));
  }
}

}  // namespace

void GenerateTerrain() {
  Run run{Terrain.RandomSeed, 0, PointsPerMark};
  run.Publish(0);
  HeightGrid& map = Terrain.HeightMap;
  const double roughness = Terrain.Roughness;  // it does not change while a run goes on
  for (int level = 7; level >= 2; --level) {
    const int step = 1 << (level - 1);
    const int half = step / 2;
    const double unit = FromMiddleUnit(step * roughness);
    const auto wide_step = static_cast<std::size_t>(step);
    const auto wide_half = static_cast<std::size_t>(half);
    RefineAlongX(run, map, wide_step, wide_half, unit);
    RefineAlongZ(run, map, wide_step, wide_half, unit);
    RefineCentres(run, map, wide_step, wide_half, unit);
  }
  RefineFinest(run, map, FromMiddleUnit(roughness));
  run.Publish(PointsPerRun);
}

}  // namespace terrain
