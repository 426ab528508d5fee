// The finer landscapes' points as README.md ("Finer landscapes") defines
// them: its random numbers, its levels written out plainly here and held to
// every version of the refinement's rows on this processor and to any number
// of threads, the program's points where they fall, the sizes inside one
// another, and fixed digests that pin the bytes across machines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "app/render/model/landscape.h"
#include "app/render/model/refine.h"
#include "app/render/model/refine_rows.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"

namespace app {
namespace {

// Checks from two sides how a 129 by 129 map is refined into larger grids. ReadmeRefine works the
// points out serially, and SameBytes holds RefineWith's output to them for each set of row
// operations and several thread counts. The later tests mostly go through MakeLandscape, comparing
// a landscape with its own coarse map, the next smaller size or one made from another starting
// seed. Digest reduces the heights to one number for comparison with constants.
TEST(PointRandom, IsTheTopOfSplitMix64sOutputForTheSeedAndThePoint) {
  // Worked out apart from the program. The first is SplitMix64's first
  // output from state 0, 0xE220A8397B1DCDAF, whose top 24 bits are 0xE220A8.
  struct Case {
    uint32_t seed, x, z, top24;
  };
  const Case cases[] = {
      {0x00000000u, 0, 0, 14819496},      {0x00000000u, 1, 0, 633523},
      {0x00000000u, 0, 1, 9505325},       {0x00000000u, 16, 0, 3363980},
      {0x00000000u, 4096, 4096, 5122649}, {0x00000001u, 2048, 16, 11224191},
      {0x2545F491u, 33, 4095, 16106685},  {0xFFFFFFFFu, 4095, 1, 1636743},
      {0xF535E187u, 100, 200, 5358716},   {0x00003039u, 7, 4093, 13390002},
  };
  for (const Case& c : cases) {
    // A 24-bit integer fits a float exactly and dividing by 2^24 changes only its exponent, so
    // exact equality holds. The first case gives 14819496 / 16777216, about 0.88331.
    EXPECT_EQ(PointRandom(c.seed, c.x, c.z), static_cast<float>(c.top24) / 16777216.0f)
        << c.seed << " " << c.x << "," << c.z;
  }
}

// The README's steps, one point at a time over the whole grid.
std::vector<float> ReadmeRefine(const terrain::HeightGrid& map, uint32_t seed, float roughness,
                                int n) {
  // Both divisions must come out whole, so n - 1 has to be a multiple of 128 and a divisor of
  // 4096. For n = 513, per is 4 and to_finest is 8: x = 1 asks for the random number at 8, just as
  // x = 2 does for n = 1025, where to_finest is 4.
  const int per = (n - 1) / 128, to_finest = 4096 / (n - 1);
  std::vector<float> h(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  const auto at = [&](int x, int z) -> float& {
    return h[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) +
             static_cast<std::size_t>(x)];
  };
  for (int z = 0; z <= 128; ++z) {
    for (int x = 0; x <= 128; ++x)
      at(x * per, z * per) = map[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
  }
  // A level reads only points at multiples of s, which the coarse map or wider levels have filled,
  // so s must run downwards. With n = 129, per is 1 and no level runs.
  for (int s = per; s >= 2; s /= 2) {
    const int half = s / 2;
    // The spread starts at the full roughness and halves with each level: for per = 4 and
    // roughness 2, unit is 2 at s = 4 and 1 at s = 2. As d subtracts 0.5 first, the offsets of s =
    // 4 run from -1 to just under 1.
    const float unit = static_cast<float>(s) / static_cast<float>(per) * roughness;
    const auto d = [&](int x, int z) {
      return (PointRandom(seed, static_cast<uint32_t>(x * to_finest),
                          static_cast<uint32_t>(z * to_finest)) -
              0.5f) *
             unit;
    };
    for (int z = 0; z < n; z += s) {
      for (int x = half; x < n; x += s)
        at(x, z) = (at(x - half, z) + at(x + half, z)) * 0.5f + d(x, z);
    }
    for (int x = 0; x < n; x += s) {
      for (int z = half; z < n; z += s)
        at(x, z) = (at(x, z - half) + at(x, z + half)) * 0.5f + d(x, z);
    }
    // Centres take their four corners, not the edge midpoints just set, so the three passes of a
    // level do not depend on one another.
    for (int x = half; x < n; x += s) {
      for (int z = half; z < n; z += s) {
        // Float addition is not associative, so the pairing of this sum is part of the result:
        // another order could change the last bit and fail the byte comparison.
        at(x, z) = ((at(x - half, z - half) + at(x + half, z - half)) +
                    (at(x - half, z + half) + at(x + half, z + half))) *
                       0.25f +
                   d(x, z);
      }
    }
  }
  // Clamping waits until the last level is done. A point above 63 counts in full in the averages
  // around it, so clamping level by level could give other heights between.
  for (float& v : h) v = v < -63.0f ? -63.0f : v > 63.0f ? 63.0f : v;
  return h;
}

// The program's map of one Generate from this seed.
terrain::HeightGrid ProgramsMap(uint32_t seed, Roughness roughness) {
  RenderSettings settings;
  settings.seed = seed;
  settings.roughness = roughness;
  return MakeLandscape(settings, 1, false).heights;
}

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b) {
  // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. The size test comes
  // first so that memcmp stays within both vectors.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Refine, EveryVersionOfItsRowsOnAnyNumberOfThreadsMakesTheReadmesPoints) {
  struct Case {
    uint32_t seed;
    Roughness roughness;
    float value;
    int size;
  };
  const Case cases[] = {
      {0x0000BEEF, Roughness::Smooth, 0.5f, 257},  {0x7FFF0001, Roughness::Normal, 1.0f, 513},
      {0xFFFFFFFF, Roughness::Rough, 2.0f, 1025},  {0x00000000, Roughness::Rough, 2.0f, 129},
      {0x12345678, Roughness::Normal, 1.0f, 2049},
  };
  for (const Case& c : cases) {
    const terrain::HeightGrid map = ProgramsMap(c.seed, c.roughness);
    const std::vector<float> want = ReadmeRefine(map, c.seed, c.value, c.size);
    for (const refine_rows::RowOps* ops : refine_rows::Available()) {
      for (const unsigned threads : {1u, 2u, 7u, 0u}) {
        FineGrid grid;
        refine_rows::RefineWith(*ops, map, c.seed, c.value, c.size, threads, grid);
        ASSERT_EQ(grid.size, c.size);
        EXPECT_TRUE(SameBytes(grid.heights, want))
            << ops->name << " on " << threads << " threads, size " << c.size;
      }
    }
  }
}

TEST(Refine, UsesAGridAgainWhateverItHeld) {
  const terrain::HeightGrid map = ProgramsMap(5, Roughness::Rough);
  FineGrid grid;
  grid.size = 513;
  // The grid already has the size asked for, so its old contents need not be replaced by a resize.
  // 1e30 is far outside the range of heights, which makes a leftover point stand out.
  grid.heights.assign(513u * 513u, 1e30f);
  refine_rows::RefineWith(refine_rows::Fastest(), map, 5, 2.0f, 513, 3, grid);
  EXPECT_TRUE(SameBytes(grid.heights, Refine(map, 5, 2.0f, 513, 1).heights));
}

TEST(Refine, KeepsTheProgramsPointsAtEverySizeRoughnessAndView) {
  using V = ViewChange;
  const std::vector<std::vector<V>> views = {{}, {V::Flip}, {V::Invert}, {V::Invert, V::Flip}};
  for (const uint32_t seed : {0u, 0x2545F491u, 0xDEADBEEFu}) {
    for (const Roughness roughness : {Roughness::Smooth, Roughness::Normal, Roughness::Rough}) {
      for (int size = 257; size <= LargestSize; size = 2 * size - 1) {
        // The largest once for each roughness: it takes the longest.
        if (size == LargestSize && seed != 0) continue;
        RenderSettings settings;
        settings.seed = seed;
        settings.roughness = roughness;
        settings.size = size;
        settings.views = views[(seed + static_cast<uint32_t>(size)) % views.size()];
        const Landscape landscape = MakeLandscape(settings, 2, false);
        const int per = (size - 1) / 128;
        for (int z = 0; z <= 128; ++z) {
          for (int x = 0; x <= 128; ++x) {
            ASSERT_EQ(landscape.fine.At(x * per, z * per),
                      landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)])
                << "seed " << seed << " size " << size << " at " << x << "," << z;
          }
        }
      }
    }
  }
}

TEST(Refine, EachSizeHoldsTheNextSmallerAtItsEvenPoints) {
  for (const Roughness roughness : {Roughness::Smooth, Roughness::Normal, Roughness::Rough}) {
    RenderSettings settings;
    settings.seed = 0x51DE;
    settings.roughness = roughness;
    settings.views = {ViewChange::Flip};
    settings.size = CoarseSize;
    FineGrid smaller = MakeLandscape(settings, 4, false).fine;
    for (int size = 257; size <= LargestSize; size = 2 * size - 1) {
      settings.size = size;
      FineGrid finer = MakeLandscape(settings, 4, false).fine;
      for (int z = 0; z < smaller.size; ++z) {
        for (int x = 0; x < smaller.size; ++x)
          ASSERT_EQ(finer.At(2 * x, 2 * z), smaller.At(x, z)) << size << " at " << x << "," << z;
      }
      smaller = std::move(finer);
    }
  }
}

TEST(Refine, LeavesTheClearedMapAtSeaLevel) {
  RenderSettings settings;
  settings.seed = 0x1234;
  settings.roughness = Roughness::Rough;
  settings.size = 1025;
  settings.views = {ViewChange::Invert};
  const Landscape cleared = MakeLandscape(settings, 0, false);
  for (const float h : cleared.fine.heights) {
    ASSERT_EQ(h, 0.0f);
    // -0.0 == 0.0 holds, so the check above would let through a negative zero, which plain
    // negation of a height of 0 gives.
    ASSERT_FALSE(std::signbit(h));
  }
}

TEST(Refine, TheSeedOfALandscapesOwnGenerateRefinesItAlike) {
  for (const uint32_t generation : {2u, 9u}) {
    RenderSettings settings;
    settings.seed = 0xA11CE;
    settings.roughness = Roughness::Smooth;
    settings.size = 513;
    settings.views = {ViewChange::Invert};
    const Landscape later = MakeLandscape(settings, generation, false);
    // The seed that the later generation started from now starts a first generation. Roughness,
    // size and views stay as they were, so the points must match.
    settings.seed = later.seed_before;
    const Landscape own = MakeLandscape(settings, 1, false, 3);
    EXPECT_TRUE(SameBytes(own.fine.heights, later.fine.heights)) << generation;
  }
}

// FNV-1a over the heights' bytes.
uint64_t Digest(const std::vector<float>& heights) {
  uint64_t hash = 0xCBF29CE484222325;
  const auto* bytes = reinterpret_cast<const unsigned char*>(heights.data());
  for (std::size_t i = 0; i < heights.size() * sizeof(float); ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3;
  return hash;
}

TEST(Refine, MakesTheSameBytesOnEveryMachine) {
  // Little-endian IEEE singles, as every machine Ombrith builds for has them.
  struct Case {
    uint32_t seed;
    Roughness roughness;
    uint32_t generation;
    int size;
    uint64_t digest;
  };
  // A change in the generated map would move both sides of the comparisons above, but not these
  // constants. Any intended change to the points therefore needs new digests here.
  const Case cases[] = {
      {0, Roughness::Normal, 1, 257, 1173130778157328999u},
      {0x0000BEEF, Roughness::Smooth, 3, 513, 15377725625045089299u},
      {0xCAFEF00D, Roughness::Rough, 2, 2049, 10914255326559840798u},
  };
  for (const Case& c : cases) {
    RenderSettings settings;
    settings.seed = c.seed;
    settings.roughness = c.roughness;
    settings.size = c.size;
    const Landscape landscape = MakeLandscape(settings, c.generation, false);
    EXPECT_EQ(Digest(landscape.fine.heights), c.digest)
        << std::hex << c.seed << " size " << std::dec << c.size;
  }
}

}  // namespace
}  // namespace app
