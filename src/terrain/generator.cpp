#include "terrain/generator.h"

#include "platform/console.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace terrain {
namespace {

constexpr uint8_t MapLast = MapSize - 1;  // 128

// The seed and the count change at every point. A run keeps them in locals,
// where the compiler can hold them in registers, and brings RandomSeed and
// ProgressCount up to date whenever anything outside the generator could look
// (at every mark, and when the run ends).
struct Run {
  uint32_t seed;
  int32_t count;
  int32_t untilMark;  // evaluations left before count is the next multiple of 100
  double roughness;   // Roughness does not change while a run goes on

  void Publish() const {
    Terrain.RandomSeed = seed;
    Terrain.ProgressCount = count;
  }
};

// One point: the progress step, then one random draw, then the neighbours'
// average (truncated toward zero) plus the rounded displacement. The
// displacement is narrowed to single precision before it is rounded.
inline void EvaluatePoint(Run& run, uint8_t x, uint8_t z, uint8_t step, int16_t sum, int16_t neighbours) {
  ++run.count;
  if (--run.untilMark == 0) {
    run.untilMark = PointsPerMark;
    run.Publish();
    platform::WriteChar(ProgressMark);
  }
  const double r = StepRandom(run.seed);
  const float displacement = static_cast<float>((r - 0.5) * step * run.roughness);
  const auto average = static_cast<int16_t>(sum / neighbours);
  Terrain.HeightMap[x][z] = static_cast<int16_t>(average + RoundHalfEven(displacement));
}

inline int16_t H(uint8_t x, uint8_t z) { return Terrain.HeightMap[x][z]; }

// The loops advance by step and go on while the index is at most 128; an
// index peaks at 128 + 64 = 192, so 8 bits hold it.
inline void RefineAlongX(Run& run, uint8_t step, uint8_t half) {
  for (uint8_t z = 0; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
    for (uint8_t x = half; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
      const auto sum = static_cast<int16_t>(H(static_cast<uint8_t>(x - half), z) + H(static_cast<uint8_t>(x + half), z));
      EvaluatePoint(run, x, z, step, sum, 2);
    }
  }
}

inline void RefineAlongZ(Run& run, uint8_t step, uint8_t half) {
  for (uint8_t x = 0; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
    for (uint8_t z = half; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
      const auto sum = static_cast<int16_t>(H(x, static_cast<uint8_t>(z - half)) + H(x, static_cast<uint8_t>(z + half)));
      EvaluatePoint(run, x, z, step, sum, 2);
    }
  }
}

inline void RefineCentres(Run& run, uint8_t step, uint8_t half) {
  for (uint8_t x = half; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
    for (uint8_t z = half; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
      const auto left = static_cast<uint8_t>(x - half);
      const auto right = static_cast<uint8_t>(x + half);
      const auto far = static_cast<uint8_t>(z - half);
      const auto near = static_cast<uint8_t>(z + half);
      const auto sum = static_cast<int16_t>(H(left, far) + H(left, near) + H(right, far) + H(right, near));
      EvaluatePoint(run, x, z, step, sum, 4);
    }
  }
}

}  // namespace

void GenerateTerrain() {
  Run run{Terrain.RandomSeed, 0, PointsPerMark, Terrain.Roughness};
  run.Publish();
  for (uint8_t level = 7; level >= 1; --level) {
    const auto step = static_cast<uint8_t>(1u << (level - 1));
    const auto half = static_cast<uint8_t>(step / 2);
    RefineAlongX(run, step, half);
    RefineAlongZ(run, step, half);
    RefineCentres(run, step, half);
  }
  run.Publish();
}

}  // namespace terrain
