#include "terrain/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "support/machine_fixture.h"
#include "terrain/state.h"

namespace {

TEST(NextRandom, FirstThreeDrawsFromSeedZero) {
  struct Draw {
    uint32_t seed;
    double r;
  };
  const Draw draws[] = {
      {0x00000001u, std::ldexp(1.0, -31)},
      {0x08088406u, 134'775'814.0 * std::ldexp(1.0, -31)},
      {0xDC6DAC1Fu, 596'792'289.0 * std::ldexp(1.0, -31)},
  };
  terrain::Terrain.RandomSeed = 0;
  for (const Draw& d : draws) {
    EXPECT_EQ(terrain::NextRandom(), d.r);
    EXPECT_EQ(terrain::Terrain.RandomSeed, d.seed);
  }
  EXPECT_NEAR(draws[1].r, 0.0627599, 1e-7);
  EXPECT_NEAR(draws[2].r, 0.2779031, 1e-7);
}

TEST(NextRandom, TheSignBitIsDiscarded) {
  // Find the seeds that step onto 80000000h and FFFFFFFFh by stepping back:
  // the inverse of the multiplier modulo 2^32 undoes one step.
  uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2 - terrain::RandomMultiplier * inverse;
  ASSERT_EQ(inverse * terrain::RandomMultiplier, 1u);
  auto before = [inverse](uint32_t after) { return (after - terrain::RandomIncrement) * inverse; };

  terrain::Terrain.RandomSeed = before(0x80000000u);
  EXPECT_EQ(terrain::NextRandom(), 1.0);
  terrain::Terrain.RandomSeed = before(0xFFFFFFFFu);
  EXPECT_EQ(terrain::NextRandom(), std::ldexp(1.0, -31));
  terrain::Terrain.RandomSeed = before(0);
  EXPECT_EQ(terrain::NextRandom(), 0.0);
}

TEST(NextRandom, AGenerationsWorthOfSteps) {
  terrain::Terrain.RandomSeed = 0;
  for (int i = 0; i < 66'555; ++i) terrain::NextRandom();
  EXPECT_EQ(terrain::Terrain.RandomSeed, 0xF535E187u);
}

// The jump, step by step: every count up to a few generations' worth, from
// seeds that exercise the sign bit and the low bits.
TEST(JumpRandom, MatchesPlainSteppingForSmallCounts) {
  for (const uint32_t start : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    uint32_t stepped = start;
    for (uint64_t steps = 0; steps <= 3 * 66'555 + 7; ++steps) {
      ASSERT_EQ(terrain::JumpRandom(start, steps), stepped) << start << " + " << steps;
      terrain::StepRandom(stepped);
    }
  }
}

// For large counts, the closed form s_n = a^n s + c (a^n - 1) / (a - 1), mod
// 2^32: the division is exact when a^n is taken mod (a - 1) 2^32, which
// needs 128-bit products. Repeated squaring of a different map.
uint32_t ClosedFormJump(uint32_t seed, uint64_t steps) {
  __extension__ typedef unsigned __int128 Wide;
  const uint64_t a = terrain::RandomMultiplier;
  const Wide modulus = static_cast<Wide>(a - 1) << 32;
  Wide power = 1, base = a;
  for (uint64_t n = steps; n != 0; n >>= 1) {
    if (n & 1) power = power * base % modulus;
    base = base * base % modulus;
  }
  const auto geometric = static_cast<uint32_t>((power + modulus - 1) % modulus / (a - 1));
  return static_cast<uint32_t>(power) * seed + terrain::RandomIncrement * geometric;
}

TEST(JumpRandom, MatchesTheClosedFormForLargeCounts) {
  const uint64_t generation = 66'555;
  for (const uint64_t steps : {uint64_t{1}, uint64_t{1000}, generation * uint64_t{4'294'967'294},
                               generation * uint64_t{3'000'000'000}, (uint64_t{1} << 32) - 1,
                               uint64_t{1} << 32, (uint64_t{1} << 40) + 12345, ~uint64_t{0}}) {
    for (const uint32_t start : {0u, 0x12345678u, 0xFFFFFFFFu}) {
      EXPECT_EQ(terrain::JumpRandom(start, steps), ClosedFormJump(start, steps))
          << start << " + " << steps;
    }
  }
  // The generator has the full period 2^32: a jump of 2^32 steps comes back.
  EXPECT_EQ(terrain::JumpRandom(0xCAFEF00Du, uint64_t{1} << 32), 0xCAFEF00Du);
  EXPECT_NE(terrain::JumpRandom(0xCAFEF00Du, uint64_t{1} << 31), 0xCAFEF00Du);
  // One generation's worth, as plain stepping finds it.
  EXPECT_EQ(terrain::JumpRandom(0, generation), 0xF535E187u);
}

// The draw from the middle against (r - 0.5) * x made the plain way, to the
// bit (zeros' signs and infinities included, any NaN for a NaN), for the
// products of every step and roughnesses from the menu's to the extremes
// of a float: over the seeds at the ends and the middle of the range, and a
// few generations' worth of consecutive draws.
TEST(StepRandomFromMiddle, GivesTheDisplacementOfThePlainDraw) {
  uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2 - terrain::RandomMultiplier * inverse;
  auto before = [inverse](uint32_t after) { return (after - terrain::RandomIncrement) * inverse; };
  struct Edge {
    uint32_t after;
    double from_middle;
  };
  const Edge edges[] = {{0x80000000u, 0x1p30},     {0x00000000u, -0x1p30},
                        {0x40000000u, 0.0},        {0xC0000000u, 0.0},
                        {0x7FFFFFFFu, 0x1p30 - 1}, {0x80000001u, 0x1p30 - 1},
                        {0xFFFFFFFFu, 1 - 0x1p30}, {0x00000001u, 1 - 0x1p30},
                        {0x3FFFFFFFu, -1.0},       {0xBFFFFFFFu, 1.0}};
  std::vector<uint32_t> seeds;
  for (const Edge& e : edges) {
    uint32_t seed = before(e.after);
    seeds.push_back(seed);
    EXPECT_EQ(terrain::StepRandomFromMiddle(seed), e.from_middle) << std::hex << e.after;
    EXPECT_EQ(seed, e.after);
  }
  uint32_t chain = 0x1E190D2Du;
  for (int i = 0; i < 3 * 66'555; ++i)
    seeds.push_back(chain = chain * terrain::RandomMultiplier + 1);

  const float roughnesses[] = {0.5f,
                               1.0f,
                               2.0f,
                               0.3f,
                               3.7f,
                               0.1f,
                               1000.0f,
                               30000.0f,
                               -1.5f,
                               0.0f,
                               -0.0f,
                               1e-30f,
                               0x1p-149f,
                               3e38f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  auto same = [](double a, double b) {
    return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
  };
  for (const float roughness : roughnesses) {
    for (int step = 1; step <= 64; step *= 2) {
      const double scale = step * static_cast<double>(roughness);
      const double unit = terrain::FromMiddleUnit(scale);
      int wrong = 0;
      for (const uint32_t start : seeds) {
        uint32_t plain = start, from_middle = start;
        const double expected = (terrain::StepRandom(plain) - 0.5) * scale;
        const double actual = terrain::StepRandomFromMiddle(from_middle) * unit;
        wrong += same(actual, expected) && plain == from_middle ? 0 : 1;
      }
      EXPECT_EQ(wrong, 0) << "roughness " << roughness << " step " << step;
    }
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},   {-0.5, 0},
                        {-1.5, -2}, {-2.5, -2},   {0.499, 0}, {-63.999, -64},
                        {63.5, 64}, {-64.5, -64}, {0.0, 0},   {7.0, 7}};
  for (const Case& c : cases) EXPECT_EQ(terrain::RoundHalfEven(c.in), c.out) << c.in;
  // A single-precision displacement is widened exactly before rounding.
  EXPECT_EQ(terrain::RoundHalfEven(static_cast<double>(1.5f)), 2);
  EXPECT_EQ(terrain::RoundHalfEven(static_cast<double>(-0.5f)), 0);
}

class SeedFromClockTest : public testing_support::MachineTest {};

TEST_F(SeedFromClockTest, BuildsTheSeedFromTheDosClock) {
  struct Case {
    platform::TimeOfDay time;
    uint32_t seed;
  };
  const Case cases[] = {
      {{13, 45, 30, 25}, 0x1E190D2Du},
      {{0, 0, 0, 0}, 0u},
      {{23, 59, 59, 99}, 0x3B63173Bu},
  };
  for (const Case& c : cases) {
    platform::MachineSettings settings;
    settings.fixed_clock = c.time;
    PowerOn(settings);
    terrain::Terrain.RandomSeed = 0xFFFFFFFFu;
    terrain::SeedFromClock();
    EXPECT_EQ(terrain::Terrain.RandomSeed, c.seed);
  }
}

}  // namespace
