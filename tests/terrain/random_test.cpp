#include "terrain/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/machine_fixture.h"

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
  terrain::RandomSeed = 0;
  for (const Draw& d : draws) {
    EXPECT_EQ(terrain::NextRandom(), d.r);
    EXPECT_EQ(terrain::RandomSeed, d.seed);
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

  terrain::RandomSeed = before(0x80000000u);
  EXPECT_EQ(terrain::NextRandom(), 1.0);
  terrain::RandomSeed = before(0xFFFFFFFFu);
  EXPECT_EQ(terrain::NextRandom(), std::ldexp(1.0, -31));
  terrain::RandomSeed = before(0);
  EXPECT_EQ(terrain::NextRandom(), 0.0);
}

TEST(NextRandom, AGenerationsWorthOfSteps) {
  terrain::RandomSeed = 0;
  for (int i = 0; i < 66'555; ++i) terrain::NextRandom();
  EXPECT_EQ(terrain::RandomSeed, 0xF535E187u);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                        {0.499, 0}, {-63.999, -64}, {63.5, 64}, {-64.5, -64}, {0.0, 0}, {7.0, 7}};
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
    settings.fixedClock = c.time;
    PowerOn(settings);
    terrain::RandomSeed = 0xFFFFFFFFu;
    terrain::SeedFromClock();
    EXPECT_EQ(terrain::RandomSeed, c.seed);
  }
}

}  // namespace
