// render --stats through the real binary: the seeds, the heights and the
// numbers of an import, as the program's own modules make them of each
// setting, and any generation at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "display/scene.h"
#include "render_fixture.h"
#include "support/run_binary.h"
#include "terrain/generator.h"
#include "terrain/random.h"

namespace {

using render_testing::Args;
using render_testing::Concat;
using render_testing::RenderTest;
using testing_support::ReadFile;
using testing_support::RunOmbrith;

// Runs the real binary with --stats and compares its printed JSON line with a landscape that the
// fixture's Make builds in the test process from the same settings. The first two tests rebuild
// the whole expected line from that landscape's heights, clamp count and final seed, so a changed
// field name, order or space fails them too. The last test starts Make from a seed jumped ahead,
// and so checks a far generation without generating the ones before it.
TEST_F(RenderTest, StatsOfTheFirstLandscapeFromSeedZero) {
  const auto r = RunOmbrith({"render", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Landscape l = Make(0, 1.0f, 1, {}, display::SmartEdges);
  const auto land = std::count_if(l.heights.begin(), l.heights.end(), [](int h) { return h > 0; });
  // Seed zero has fixed results written out here, so a change that moved the binary and the
  // modules together would still fail. The land count comes from Make, and the generation seed is
  // 0 because the first generation starts from the given seed.
  EXPECT_EQ(r.out,
            "{\"seed_before\": \"0x00000000\", \"seed_after\": \"0xF535E187\", \"min\": -39, "
            "\"max\": 33, "
            "\"clamped\": 0, \"land\": " +
                std::to_string(land) + ImportFields(l, 1, 0) + "}\n");
}

TEST_F(RenderTest, StatsFollowTheSettings) {
  struct Case {
    const char* args;
    uint32_t seed;
    float roughness;
    int generations;
    std::vector<std::string> views;
  };
  const Case cases[] = {
      {"--seed 0x1234ABCD --roughness rough", 0x1234ABCD, 2.0f, 1, {}},
      {"--seed 010 --generations 3 --roughness smooth", 10, 0.5f, 3, {}},  // decimal, not octal
      {"--seed 4294967295 --view invert --view flip", 0xFFFFFFFF, 1.0f, 1, {"invert", "flip"}},
      {"--seed 77 --generations 0", 77, 1.0f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunOmbrith(Concat({"render", "--stats"}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    const Landscape l = Make(c.seed, c.roughness, c.generations, c.views, display::SmartEdges);
    char seeds[80];
    std::snprintf(seeds, sizeof seeds, "{\"seed_before\": \"0x%08X\", \"seed_after\": \"0x%08X\"",
                  c.seed, l.seed_after);
    const auto [low, high] = std::minmax_element(l.heights.begin(), l.heights.end());
    const auto land =
        std::count_if(l.heights.begin(), l.heights.end(), [](int h) { return h > 0; });
    // The generation seed is the one the last generation started from: 3 generations jump 2 *
    // 66555 = 133110 steps from seed 10. With 0 generations, std::max keeps the count at 0 instead
    // of letting -1 wrap to a huge unsigned number, so the seed stays 77.
    EXPECT_EQ(
        r.out,
        std::string(seeds) + ", \"min\": " + std::to_string(*low) +
            ", \"max\": " + std::to_string(*high) + ", \"clamped\": " + std::to_string(l.clamped) +
            ", \"land\": " + std::to_string(land) +
            ImportFields(
                l, static_cast<uint32_t>(c.generations),
                terrain::JumpRandom(c.seed, uint64_t(std::max(c.generations - 1, 0)) * 66'555)) +
            "}\n");
  }
  // Rough landscapes that the clamp cuts back: the count is the last clamp's.
  for (const int generations : {1, 2}) {
    const auto rough = RunOmbrith({"render", "--stats", "--roughness", "rough", "--generations",
                                   std::to_string(generations)});
    const Landscape l = Make(0, 2.0f, generations, {}, display::SmartEdges);
    EXPECT_GT(l.clamped, 0);
    // The comma belongs to the search text: without it an expected 12 would also match a printed
    // 123.
    EXPECT_NE(rough.out.find("\"clamped\": " + std::to_string(l.clamped) + ","), std::string::npos)
        << rough.out;
  }
}

// Any generation at once: the N-th landscape is the first one from the seed
// that N - 1 generations leave behind.
TEST_F(RenderTest, FarGenerationsJumpAhead) {
  for (const uint32_t generations : {2u, 1'000'000u, 4'294'967'295u}) {
    SCOPED_TRACE(generations);
    const auto r =
        RunOmbrith({"render", "--seed", "0x5EED", "--generations", std::to_string(generations),
                    "--stats", "--heightmap", dir.File("far.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The widening comes before the multiplication because the step count for the largest
    // generation number does not fit in 32 bits.
    const uint32_t before =
        terrain::JumpRandom(0x5EED, uint64_t{generations - 1} * terrain::PointsPerRun);
    const Landscape l = Make(before, 1.0f, 1, {}, display::SmartEdges);
    char seeds[80];
    std::snprintf(seeds, sizeof seeds, "\"seed_after\": \"0x%08X\"", l.seed_after);
    EXPECT_NE(r.out.find(seeds), std::string::npos) << r.out;
    // Ties the two routes together: jumping over all the generations must end at the seed that one
    // generated landscape leaves after the shorter jump.
    EXPECT_EQ(l.seed_after,
              terrain::JumpRandom(0x5EED, uint64_t{generations} * terrain::PointsPerRun));
    std::ostringstream csv;
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) csv << (x ? "," : "") << l.heights[129 * z + x];
      csv << "\n";
    }
    EXPECT_EQ(ReadFile(dir.File("far.csv")), csv.str());
  }
}

}  // namespace
