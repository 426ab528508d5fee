// The detail of the largest landscapes is real: a height map of one uses
// tens of thousands of its 16-bit values, and the finest level's
// displacements follow the roughness as the program's own levels do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/render/model/landscape.h"
#include "app/render/model/refine.h"

namespace app {
namespace {

Landscape Largest(Roughness roughness) {
  RenderSettings settings;
  settings.seed = 0x600DF00D;
  settings.roughness = roughness;
  settings.size = LargestSize;
  return MakeLandscape(settings, 1, false);
}

TEST(RefineDetail, TheLargestHeightMapUsesTensOfThousandsOfValues) {
  const Landscape landscape = Largest(Roughness::Normal);
  // The 16-bit files' values, (h + 63) * 520 to the nearest.
  std::vector<bool> used(65536);
  for (const float h : landscape.fine.heights)
    used[static_cast<std::size_t>(std::lround((h + 63.0f) * 520.0f))] = true;
  int distinct = 0;
  for (const bool u : used) distinct += u ? 1 : 0;
  // The program's map alone has at most 127.
  EXPECT_GT(distinct, 20000);
}

// The mean of |h - the average of its two neighbours| over the points the
// finest level set between two along a row, away from the clamp: the mean
// size of that level's displacements, a quarter of its unit.
double FinestDisplacement(const FineGrid& grid) {
  double sum = 0;
  long count = 0;
  for (int z = 0; z < grid.size; z += 2) {
    for (int x = 1; x < grid.size; x += 2) {
      const float left = grid.At(x - 1, z), right = grid.At(x + 1, z), h = grid.At(x, z);
      if (std::fabs(left) >= 62.0f || std::fabs(right) >= 62.0f) continue;
      sum += std::fabs(static_cast<double>(h) - (static_cast<double>(left) + right) / 2);
      ++count;
    }
  }
  return sum / static_cast<double>(count);
}

TEST(RefineDetail, TheFinestLevelFollowsTheRoughness) {
  struct Case {
    Roughness roughness;
    double value;
  };
  const Case cases[] = {{Roughness::Smooth, 0.5}, {Roughness::Normal, 1}, {Roughness::Rough, 2}};
  for (const Case& c : cases) {
    // The finest level's spacing is 2 of 32 steps a step of the program's:
    // its unit is roughness / 16, and its displacements, even in -0.5..0.5
    // of that, are a quarter of it in the mean.
    const double expected = c.value / 16 / 4;
    EXPECT_NEAR(FinestDisplacement(Largest(c.roughness).fine), expected, expected * 0.01)
        << c.value;
  }
}

}  // namespace
}  // namespace app
