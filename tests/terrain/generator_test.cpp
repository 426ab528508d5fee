#include "terrain/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

using terrain::Terrain;

struct Range {
  int low;
  int high;
};

Range HeightRange() {
  Range r{1000, -1000};
  for (const auto& column : Terrain.HeightMap) {
    for (const int16_t h : column) {
      r.low = std::min<int>(r.low, h);
      r.high = std::max<int>(r.high, h);
    }
  }
  return r;
}

int CountOutside63() {
  int n = 0;
  for (const auto& column : Terrain.HeightMap) {
    for (const int16_t h : column) n += (h > 63 || h < -63) ? 1 : 0;
  }
  return n;
}

class GeneratorTest : public testing_support::MachineTest {
 protected:
  // A run as the Generate command makes it, from a given seed and roughness,
  // with the marks going to a console window of their own.
  void Generate(uint32_t seed, float roughness) {
    terrain::Terrain.RandomSeed = seed;
    terrain::Terrain.Roughness = roughness;
    terrain::ClearHeightMap();
    platform::SetWindow(11, 6, 67, 17);
    platform::ClearWindow();
    terrain::GenerateTerrain();
    platform::SetWindow(1, 1, 80, 25);
  }
};

TEST_F(GeneratorTest, OneRunStepsTheSeedOncePerPoint) {
  Generate(0, 1.0f);
  EXPECT_EQ(terrain::Terrain.RandomSeed, 0xF535E187u);
  EXPECT_EQ(terrain::Terrain.ProgressCount, 66'555);
  terrain::ClearHeightMap();
  terrain::GenerateTerrain();
  EXPECT_EQ(terrain::Terrain.RandomSeed, 0xF3335BD2u);
}

TEST_F(GeneratorTest, FirstPointIsTheFarEdgeAtX32ForEveryRoughness) {
  // From seed 0 the first draw is 2^-31, so the displacement is -32 * roughness.
  struct Case {
    float roughness;
    int first_value;
  };
  for (const Case c : {Case{0.5f, -16}, Case{1.0f, -32}, Case{2.0f, -63}}) {
    SCOPED_TRACE(c.roughness);
    Generate(0, c.roughness);
    // Rough: level 7 gives -64 and level 1 moves it by +1.
    EXPECT_EQ(Terrain.HeightMap[32][0], c.first_value);
  }
}

TEST_F(GeneratorTest, SeedZeroNormalLandscape) {
  Generate(0, 1.0f);
  const Range r = HeightRange();
  EXPECT_EQ(r.low, -39);
  EXPECT_EQ(r.high, 33);
  EXPECT_EQ(CountOutside63(), 0);
  EXPECT_EQ(Terrain.HeightMap[32][32], -23);
}

TEST_F(GeneratorTest, SeedZeroRoughLandscapeNeedsTheClamp) {
  Generate(0, 2.0f);
  const Range r = HeightRange();
  EXPECT_EQ(r.low, -79);
  EXPECT_EQ(r.high, 65);
  EXPECT_EQ(CountOutside63(), 218);
  terrain::ClampHeights();
  const Range clamped = HeightRange();
  EXPECT_GE(clamped.low, -63);
  EXPECT_LE(clamped.high, 63);
}

TEST_F(GeneratorTest, LatticePointsWaitForTheFinestLevel) {
  const int lattice[] = {0, 64, 128};
  for (const float roughness : {0.5f, 1.0f}) {
    Generate(0, roughness);
    for (const int x : lattice) {
      for (const int z : lattice)
        EXPECT_EQ(Terrain.HeightMap[x][z], 0) << roughness << " at " << x << "," << z;
    }
  }
  // With rough terrain the three displacements of the finest level reach them.
  bool any_nonzero = false;
  for (const uint32_t seed : {0u, 1u, 0x1E190D2Du}) {
    Generate(seed, 2.0f);
    for (const int x : lattice) {
      for (const int z : lattice) {
        EXPECT_GE(Terrain.HeightMap[x][z], -3);
        EXPECT_LE(Terrain.HeightMap[x][z], 3);
        any_nonzero = any_nonzero || Terrain.HeightMap[x][z] != 0;
      }
    }
  }
  EXPECT_TRUE(any_nonzero);
}

TEST_F(GeneratorTest, HeightsStayWithinTheBoundOfTheirRoughness) {
  struct Case {
    float roughness;
    int bound;
  };
  for (const Case c : {Case{0.5f, 31}, Case{1.0f, 63}, Case{2.0f, 129}}) {
    for (const uint32_t seed : {0u, 12345u, 0xDEADBEEFu, 0x80000000u}) {
      Generate(seed, c.roughness);
      const Range r = HeightRange();
      EXPECT_GE(r.low, -c.bound) << c.roughness << " seed " << seed;
      EXPECT_LE(r.high, c.bound) << c.roughness << " seed " << seed;
    }
  }
}

TEST_F(GeneratorTest, SameSeedSameLandscapeNextRunANewOne) {
  Generate(0, 1.0f);
  const terrain::HeightGrid first = Terrain.HeightMap;
  Generate(0, 1.0f);
  EXPECT_EQ(Terrain.HeightMap, first);
  terrain::ClearHeightMap();
  terrain::GenerateTerrain();  // goes on from where the last run left the seed
  EXPECT_NE(Terrain.HeightMap, first);
}

// The marks land one per 100 evaluations at the console cursor: count the
// shaded cells of a window big enough to never scroll, and check that the
// count stands at 665 after the 66,500th evaluation and before the 100th none.
TEST_F(GeneratorTest, WritesAMarkEveryHundredthPoint) {
  terrain::Terrain.RandomSeed = 0;
  terrain::ClearHeightMap();
  platform::SetWindow(1, 1, 80, 25);
  platform::ClearWindow();
  terrain::GenerateTerrain();
  int marks = 0;
  for (uint16_t cell = 0; cell < 2000; ++cell)
    marks += platform::TextMemory()[static_cast<uint16_t>(cell * 2)] == 177 ? 1 : 0;
  EXPECT_EQ(marks, 665);
  EXPECT_EQ(platform::CursorColumn(), 665 % 80 + 1);
  EXPECT_EQ(platform::CursorRow(), 665 / 80 + 1);
}

// Each mark finds the seed and the count brought up to date: the count a
// multiple of 100, the seed stepped once for each point before the marking
// one. A host of its own looks at every character the console writes.
class MarkWatch : public hosts::HeadlessHost {
 public:
  struct Seen {
    uint32_t seed;
    int32_t count;
  };
  void CharacterWritten(uint8_t character, uint8_t replaced) override {
    HeadlessHost::CharacterWritten(character, replaced);
    if (character == terrain::ProgressMark)
      seen.push_back({Terrain.RandomSeed, Terrain.ProgressCount});
  }
  std::vector<Seen> seen;
};

TEST_F(GeneratorTest, EveryMarkSeesTheSeedAndCountOfItsMoment) {
  MarkWatch watch;
  platform::AttachHost(&watch);
  const uint32_t start = 0xDEADBEEFu;
  Generate(start, 1.0f);
  platform::AttachHost(&host);
  ASSERT_EQ(watch.seen.size(), 665u);
  for (std::size_t i = 0; i < watch.seen.size(); ++i) {
    const auto count = static_cast<int32_t>(100 * (i + 1));
    ASSERT_EQ(watch.seen[i].count, count) << "mark " << i + 1;
    ASSERT_EQ(watch.seen[i].seed, terrain::JumpRandom(start, static_cast<uint64_t>(count - 1)))
        << "mark " << i + 1;
  }
  EXPECT_EQ(Terrain.RandomSeed, terrain::JumpRandom(start, 66'555));
}

// Roughness is any float the state can hold, not only the menu's three: the
// landscapes of some others, from two seeds, pinned by a digest of every
// height (FNV-1a over the 16-bit values, before the clamp). Large ones wrap
// the neighbours' sums in 16 bits.
TEST_F(GeneratorTest, AnyRoughnessKeepsItsLandscape) {
  auto digest = [] {
    uint64_t h = 14695981039346656037u;
    for (const auto& column : Terrain.HeightMap) {
      for (const int16_t v : column) {
        for (const int shift : {0, 8}) {
          h ^= (static_cast<uint16_t>(v) >> shift) & 0xFFu;
          h *= 1099511628211u;
        }
      }
    }
    return h;
  };
  struct Case {
    float roughness;
    uint32_t seed;
    uint64_t digest;
  };
  const Case cases[] = {
      {0.3f, 0u, 0x65b821756bc085ffu},
      {0.3f, 0x80000000u, 0xdc7108e9b93ea7adu},
      {3.7f, 0u, 0x08f37ad0609ee110u},
      {1000.0f, 0u, 0x336d76c73e8d0b31u},
      {1000.0f, 0x12345678u, 0x2fd57e6b1e84c0d5u},
      {30000.0f, 0xCAFEBABEu, 0xa8b0eda2bd3a7a13u},
      {-1.0f, 0u, 0x0400815f1d7b0f67u},
  };
  for (const Case& c : cases) {
    Generate(c.seed, c.roughness);
    EXPECT_EQ(digest(), c.digest) << "roughness " << c.roughness << " seed " << c.seed << std::hex
                                  << " digest " << digest();
  }
}

}  // namespace
