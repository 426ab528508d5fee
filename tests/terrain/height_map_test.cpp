/*
 * Checks the layout of the height map and the operations that clear, clamp, flip and invert it.
 * The tests work on the one global Terrain, so each first clears or fills the whole map and relies
 * on nothing left by another. Where a whole map is compared, a copy is taken before the operation.
 */
#include "terrain/height_map.h"

#include <gtest/gtest.h>

#include "terrain/state.h"

namespace {

using terrain::Terrain;

// A map where every point's height says where it stands.
void FillWithPositions() {
  // The remainder is 0 to 126, so heights run from -63 to 63, within the clamp's limits. Point (2,
  // 5) gets 29 - 63 = -34.
  for (int x = 0; x < terrain::MapSize; ++x) {
    for (int z = 0; z < terrain::MapSize; ++z)
      Terrain.HeightMap[x][z] = static_cast<int16_t>((x * 7 + z * 3) % 127 - 63);
  }
}

TEST(HeightMap, IsStoredXMajor) {
  terrain::ClearHeightMap();
  Terrain.HeightMap[2][5] = 9;
  const int16_t* first = &Terrain.HeightMap[0][0];
  EXPECT_EQ(first[129 * 2 + 5], 9);
}

TEST(HeightMap, ClearSetsEveryHeightToSeaLevel) {
  // Without the fill, a map that was already flat would pass even if nothing were cleared.
  FillWithPositions();
  terrain::ClearHeightMap();
  for (const auto& column : Terrain.HeightMap) {
    for (const int16_t h : column) ASSERT_EQ(h, 0);
  }
}

TEST(HeightMap, ClampKeepsHeightsWithinSymmetricLimits) {
  struct Case {
    int16_t in, out;
  };
  const Case cases[] = {{64, 63},  {63, 63},    {-63, -63}, {-64, -63},
                        {129, 63}, {-129, -63}, {0, 0},     {-5, -5}};
  terrain::ClearHeightMap();
  for (std::size_t i = 0; i < std::size(cases); ++i) Terrain.HeightMap[i][7] = cases[i].in;
  terrain::ClampHeights();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Terrain.HeightMap[i][7], cases[i].out) << cases[i].in;
}

// Every point, the last of each column too, from heights over the whole
// 16-bit range, most of them far out of bounds at either end.
TEST(HeightMap, ClampReachesEveryPoint) {
  for (int x = 0; x < terrain::MapSize; ++x) {
    for (int z = 0; z < terrain::MapSize; ++z) {
      // Point (1, 0) gets 131 * 37 - 32768 = -27921, which must become -63.
      Terrain.HeightMap[x][z] = static_cast<int16_t>((x * 131 + z * 257) * 37 % 65'536 - 32'768);
    }
  }
  const terrain::HeightGrid before = Terrain.HeightMap;
  terrain::ClampHeights();
  int clamped_last = 0;
  for (std::size_t x = 0; x < before.size(); ++x) {
    for (std::size_t z = 0; z < before[x].size(); ++z) {
      const int16_t h = before[x][z];
      const int16_t expected = h > 63 ? 63 : h < -63 ? -63 : h;
      ASSERT_EQ(Terrain.HeightMap[x][z], expected) << x << "," << z;
    }
    // Counts the columns whose last point, z = 128, really was out of bounds; at x = 0 it held
    // 4736. Without this the loop could pass on last points that needed no clamping.
    clamped_last += before[x][128] != Terrain.HeightMap[x][128] ? 1 : 0;
  }
  EXPECT_GT(clamped_last, 100);
}

TEST(HeightMap, FlipMirrorsFrontToBackOnly) {
  FillWithPositions();
  const terrain::HeightGrid before = Terrain.HeightMap;
  terrain::FlipHeightMap();
  for (int x = 0; x < terrain::MapSize; ++x) {
    for (int z = 0; z < terrain::MapSize; ++z)
      ASSERT_EQ(Terrain.HeightMap[x][z], before[x][128 - z]) << x << "," << z;
    // z = 64 is its own mirror, since 128 - 64 = 64.
    EXPECT_EQ(Terrain.HeightMap[x][64], before[x][64]);
  }
  // Left and right stay where they were.
  EXPECT_EQ(Terrain.HeightMap[0][10], before[0][118]);
  EXPECT_EQ(Terrain.HeightMap[128][10], before[128][118]);
  // A second flip takes 128 - z back to z, so the map must return exactly.
  terrain::FlipHeightMap();
  EXPECT_EQ(Terrain.HeightMap, before);
}

TEST(HeightMap, InvertSwapsLandAndWaterButSeaLevelStaysWater) {
  terrain::ClearHeightMap();
  Terrain.HeightMap[0][0] = 63;
  Terrain.HeightMap[1][0] = -63;
  Terrain.HeightMap[2][0] = 0;
  terrain::InvertHeightMap();
  EXPECT_EQ(Terrain.HeightMap[0][0], -63);
  EXPECT_EQ(Terrain.HeightMap[1][0], 63);
  EXPECT_EQ(Terrain.HeightMap[2][0], 0);
  // The symmetric range matters here: every height from -63 to 63 has its negative in the range
  // too, so two inversions give back the same map.
  FillWithPositions();
  const terrain::HeightGrid before = Terrain.HeightMap;
  terrain::InvertHeightMap();
  terrain::InvertHeightMap();
  EXPECT_EQ(Terrain.HeightMap, before);
}

TEST(HeightMap, TransformsOfTheFlatSeaChangeNothing) {
  terrain::ClearHeightMap();
  const terrain::HeightGrid flat = Terrain.HeightMap;
  terrain::FlipHeightMap();
  EXPECT_EQ(Terrain.HeightMap, flat);
  terrain::InvertHeightMap();
  EXPECT_EQ(Terrain.HeightMap, flat);
}

}  // namespace
