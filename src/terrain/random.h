// The random source: a 32-bit linear congruential generator whose whole state
// is RandomSeed, and the one rule by which reals become integers.
#pragma once

#include <cmath>
#include <cstdint>

namespace terrain {

inline constexpr uint32_t RandomMultiplier = 0x08088405;  // 134,775,813
inline constexpr uint32_t RandomIncrement = 1;

// One step of the generator on a seed held anywhere: the new seed, read as a
// signed 32-bit s, gives |s| * 2^-31, a real in 0..1 with both ends included
// (1.0 exactly for seed 80000000h).
inline double StepRandom(uint32_t& seed) {
  seed = seed * RandomMultiplier + RandomIncrement;
  const auto s = static_cast<int32_t>(seed);
  return std::fabs(static_cast<double>(s)) * (1.0 / 2147483648.0);
}

// The same step, its real r given as (r - 0.5) * 2^31, that is |s| - 2^30:
// an integer from -2^30 to 2^30, exact in a double. Times x * 2^-31 it gives
// (r - 0.5) * x to the bit, for x any float times a power of two: both are
// the one real product rounded once, since r - 0.5 is exact (a multiple of
// 2^-31 below 1) and so is x * 2^-31 (the exponent moved, far from a
// double's limits). A draw then costs one multiplication fewer.
//
// |s| is taken in floating point, where the sign bit is one mask: in the
// integer unit it would take four operations beside the seed's own chain
// and slow the chain down.
inline double StepRandomFromMiddle(uint32_t& seed) {
  seed = seed * RandomMultiplier + RandomIncrement;
  const auto s = static_cast<int32_t>(seed);
  return std::fabs(static_cast<double>(s)) - 1073741824.0;
}

// The factor that turns StepRandomFromMiddle into (r - 0.5) * x.
inline double FromMiddleUnit(double x) { return x * (1.0 / 2147483648.0); }

// One step of Terrain.RandomSeed (terrain/state.h).
double NextRandom();

// The seed that `steps` steps of the generator make of this one, in
// O(log steps) multiplications: a step is the affine map s -> a s + c, and
// the map applied 2^k times is found by squaring the map applied 2^(k-1)
// times. The period is 2^32, so any count of steps has a jump.
uint32_t JumpRandom(uint32_t seed, uint64_t steps);

// RandomSeed := seconds, hundredths, hours, minutes of the DOS clock, one byte
// each from the top: DX in the high word, CX in the low.
void SeedFromClock();

// The nearest integer, halves to the even one: IEEE rounding to nearest, the
// mode the run time sets at start-up and never changes.
inline int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::lrint(value)); }
// A single-precision value rounds to the same integer as its double does;
// this one saves the widening.
inline int32_t RoundHalfEven(float value) { return static_cast<int32_t>(std::lrintf(value)); }

}  // namespace terrain
