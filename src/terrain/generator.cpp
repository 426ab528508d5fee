#include "terrain/generator.h"

#include "platform/console.h"
#include "terrain/height_map.h"
#include "terrain/random.h"

namespace terrain {

float Roughness = 1.0f;
int32_t ProgressCount = 0;

namespace {

constexpr uint8_t MapLast = MapSize - 1;  // 128

// One point: the progress step, then one random draw, then the neighbours'
// average (truncated toward zero) plus the rounded displacement. The
// displacement is narrowed to single precision before it is rounded.
inline void EvaluatePoint(uint8_t x, uint8_t z, uint8_t step, int16_t sum, int16_t neighbours) {
  ++ProgressCount;
  if (ProgressCount % PointsPerMark == 0) platform::WriteChar(ProgressMark);
  const double r = NextRandom();
  const float displacement = static_cast<float>((r - 0.5) * step * static_cast<double>(Roughness));
  const auto average = static_cast<int16_t>(sum / neighbours);
  HeightMap[x][z] = static_cast<int16_t>(average + RoundHalfEven(displacement));
}

inline int16_t H(uint8_t x, uint8_t z) { return HeightMap[x][z]; }

// The loops advance by step and go on while the index is at most 128; an
// index peaks at 128 + 64 = 192, so 8 bits hold it.
void RefineAlongX(uint8_t step, uint8_t half) {
  for (uint8_t z = 0; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
    for (uint8_t x = half; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
      const auto sum = static_cast<int16_t>(H(static_cast<uint8_t>(x - half), z) + H(static_cast<uint8_t>(x + half), z));
      EvaluatePoint(x, z, step, sum, 2);
    }
  }
}

void RefineAlongZ(uint8_t step, uint8_t half) {
  for (uint8_t x = 0; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
    for (uint8_t z = half; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
      const auto sum = static_cast<int16_t>(H(x, static_cast<uint8_t>(z - half)) + H(x, static_cast<uint8_t>(z + half)));
      EvaluatePoint(x, z, step, sum, 2);
    }
  }
}

void RefineCentres(uint8_t step, uint8_t half) {
  for (uint8_t x = half; x <= MapLast; x = static_cast<uint8_t>(x + step)) {
    for (uint8_t z = half; z <= MapLast; z = static_cast<uint8_t>(z + step)) {
      const auto left = static_cast<uint8_t>(x - half);
      const auto right = static_cast<uint8_t>(x + half);
      const auto far = static_cast<uint8_t>(z - half);
      const auto near = static_cast<uint8_t>(z + half);
      const auto sum = static_cast<int16_t>(H(left, far) + H(left, near) + H(right, far) + H(right, near));
      EvaluatePoint(x, z, step, sum, 4);
    }
  }
}

}  // namespace

void GenerateTerrain() {
  ProgressCount = 0;
  for (uint8_t level = 7; level >= 1; --level) {
    const auto step = static_cast<uint8_t>(1u << (level - 1));
    const auto half = static_cast<uint8_t>(step / 2);
    RefineAlongX(step, half);
    RefineAlongZ(step, half);
    RefineCentres(step, half);
  }
}

void ResetTerrainState() {
  ClearHeightMap();
  RandomSeed = 0;
  Roughness = 1.0f;
  ProgressCount = 0;
}

}  // namespace terrain
