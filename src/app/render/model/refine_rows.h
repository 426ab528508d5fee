// The rows of a refinement, where a finer landscape's time goes: the random
// numbers of a row's new points, the averages of a level, the clamp. Each
// comes in versions for the vector units a processor may have, and every
// version gives the same bits: the random numbers are integer arithmetic, and
// the averages the same single-precision operations in the same order, with
// no fused multiply-add to round them differently (every product here is by
// a power of two, and exact, so one could not either).
#pragma once

#include <cstdint>
#include <vector>

#include "app/render/model/refine.h"

namespace app::refine_rows {

// The key of a point for its random number: the landscape's seed above the
// point's place on the 4097-point grid, x above z.
inline uint64_t PointKey(uint32_t seed, uint32_t x, uint32_t z) {
  return static_cast<uint64_t>(seed) << 32 | static_cast<uint64_t>(x) << 16 | z;
}

// SplitMix64's increment and the two multipliers of its output function.
inline constexpr uint64_t Golden = 0x9E3779B97F4A7C15;
inline constexpr uint64_t MixOne = 0xBF58476D1CE4E5B9;
inline constexpr uint64_t MixTwo = 0x94D049BB133111EB;

// The random number of a key: SplitMix64's output function of key + Golden,
// its top 24 bits as a fraction, in 0..1 with 1 excluded.
inline float KeyRandom(uint64_t key) {
  uint64_t v = key + Golden;
  v = (v ^ (v >> 30)) * MixOne;
  v = (v ^ (v >> 27)) * MixTwo;
  v ^= v >> 31;
  return static_cast<float>(v >> 40) * 0x1p-24f;
}

// Every row handed to these has room for Padding floats past its end, which
// the vector versions may fill with what they like; rows start best at a
// multiple of Alignment floats.
inline constexpr int Padding = 64;
inline constexpr int Alignment = 16;

struct RowOps {
  const char* name;
  // d[k] = (r - 0.5) * unit for k < count, r the random number of the point
  // whose key is first + k * step.
  void (*displacements)(float* d, int count, uint64_t first, uint64_t step, float unit);
  // A row of m points with the points between them, 2m - 1 in all:
  // out[2k] = row[k], out[2k + 1] = (row[k] + row[k + 1]) * 0.5 + d[k].
  void (*along)(float* out, const float* row, const float* d, int m);
  // The row between the rows up and down of n points each, whose even
  // points are those of the level before: out[x] = (up[x] + down[x]) * 0.5 +
  // d[x] for even x, and ((up[x - 1] + up[x + 1]) + (down[x - 1] +
  // down[x + 1])) * 0.25 + d[x] for odd x.
  void (*between)(float* out, const float* up, const float* down, const float* d, int n);
  // rows of n points, stride apart in in, one after another in out (the
  // grid, which has no padding), each cut back to -limit..limit. The stores
  // may go round the caches, and be done only after stores_done.
  void (*clamp)(float* out, const float* in, int rows, int n, int stride, float limit);
  void (*stores_done)();
};

// The plain version, one point at a time, and those for the vector units of
// this processor, plain first and the fastest last.
std::vector<const RowOps*> Available();
const RowOps& Fastest();

// Refine (refine.h) with these rows, into grid (whose memory is used again
// when it already has size * size points).
void RefineWith(const RowOps& ops, const terrain::HeightGrid& coarse, uint32_t seed,
                float roughness, int size, unsigned threads, FineGrid& grid);

}  // namespace app::refine_rows
