#include "display/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "devices/vga.h"
#include "display/palette.h"
#include "display/segment.h"
#include "display/state.h"
#include "driver/startup.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "support/machine_fixture.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

using terrain::Terrain;

using Frame = std::array<uint8_t, 64'000>;

// The program as it stands when the Display command can first run: VGA
// access up, the palette built, the picture buffer obtained.
class SceneTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    driver::PrepareForDrawing();
    ASSERT_NE(display::Display.ImageBuffer, nullptr);
  }

  static uint8_t At(int x, int y) {
    return platform::FrameMemory().bytes[static_cast<std::size_t>(y * 320 + x)];
  }

  static Frame Shown() {
    Frame f;
    std::memcpy(f.data(), platform::FrameMemory().data(), f.size());
    return f;
  }

  // A fresh drawing of the map as it stands.
  static Frame Draw() {
    display::Display.ImageValid = false;
    display::DrawLandscape();
    return Shown();
  }

  // The Generate command's work on the map.
  static void Generate(uint32_t seed, float roughness) {
    terrain::Terrain.RandomSeed = seed;
    terrain::Terrain.Roughness = roughness;
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    terrain::ClampHeights();
  }

  static void Fill(int16_t h) {
    for (auto& column : Terrain.HeightMap) column.fill(h);
  }
};

TEST_F(SceneTest, FlatSeaRowByRow) {
  display::DrawLandscape();
  for (int y = 0; y < 200; ++y) {
    const int want = y <= 41 ? 1 : y <= 72 ? y - 41 : y <= 79 ? 31 : y <= 198 ? 32 : 0;
    for (int x = 0; x < 320; ++x) ASSERT_EQ(At(x, y), want) << "(" << x << ", " << y << ")";
  }
  EXPECT_EQ(platform::VideoMode(), platform::GraphicsMode);
  EXPECT_TRUE(std::equal(display::Display.Palette.begin(), display::Display.Palette.end(),
                         platform::Dac().begin()));
  EXPECT_TRUE(display::Display.ImageValid);
  EXPECT_EQ(std::memcmp(display::Display.ImageBuffer, platform::FrameMemory().data(),
                        display::ImageBytes),
            0);
}

TEST_F(SceneTest, WaterIsShadedByItsLeftEndAndTouchesNoSkirt) {
  display::Display.FillColor = 77;
  Fill(-3);
  for (int z = 0; z < 129; ++z)
    Terrain.HeightMap[1][z] = -63;  // the segment x = 1 (columns 3..6) is deep
  display::DrawLandscape();
  EXPECT_EQ(display::Display.FillColor, 77);
  for (int y = 80; y <= 198; ++y) {
    // Column 3 is the deep segment's first point; column 6 is the next
    // segment's first point, which takes the colour of its own left end.
    std::set<int> colours;
    for (int x = 0; x < 320; ++x) colours.insert(At(x, y));
    EXPECT_EQ(colours, (std::set<int>{33, 63})) << "row " << y;
    EXPECT_EQ(At(2, y), 33);
    EXPECT_EQ(At(3, y), 63);
    EXPECT_EQ(At(5, y), 63);
    EXPECT_EQ(At(6, y), 33);
  }
  EXPECT_EQ(At(100, 79), 31);
  EXPECT_EQ(At(100, 199), 0);
}

TEST_F(SceneTest, LandFromSeaLevelClimbsFromTheWaterLine) {
  // One point at height 5 on depth line 20: the segment x = 10 runs from
  // sea level at column 30 up to row 95 at column 33, in the fill colour
  // 127 of its left end (height 0).
  Terrain.HeightMap[11][20] = 5;
  display::Display.EdgeMode = display::NoEdges;
  display::DrawLandscape();
  EXPECT_EQ(display::Display.FillColor, 122);  // the last land segment: x = 11, left end 5
  for (const auto& [x, y] : {std::pair{30, 100}, {31, 99}, {31, 98}, {32, 97}, {32, 96}}) {
    EXPECT_EQ(At(x, y), 127) << "(" << x << ", " << y << ")";
  }
  // The next segment starts where this one ends, in its own colours.
  EXPECT_EQ(At(33, 95), 122);
  EXPECT_EQ(At(33, 96), 122);
  EXPECT_EQ(At(33, 97), 123);
  // Nearer water covers the skirts from row 101 down.
  EXPECT_EQ(At(30, 101), 32);
  EXPECT_EQ(At(29, 100), 32);
}

TEST_F(SceneTest, EdgeModesColourTheRidgeLine) {
  // Depth line 10 a plateau at 20 over water at -5. Behind x = 5 the ground
  // is lower (19), behind x = 20 it is as high (20).
  Fill(-5);
  for (int x = 0; x < 129; ++x) Terrain.HeightMap[x][10] = 20;
  Terrain.HeightMap[5][9] = 19;
  Terrain.HeightMap[20][9] = 20;
  struct Case {
    uint8_t mode;
    int lower_behind;
    int as_high_behind;
  };
  for (const Case c : {Case{display::NoEdges, 107, 107}, Case{display::BlackEdges, 0, 0},
                       Case{display::SmartEdges, 0, 107}}) {
    SCOPED_TRACE(int(c.mode));
    display::Display.EdgeMode = c.mode;
    Draw();
    EXPECT_EQ(At(15, 70), c.lower_behind);
    EXPECT_EQ(At(60, 70), c.as_high_behind);
    // The whole ridge line of a segment takes its colour.
    EXPECT_EQ(At(17, 70), c.lower_behind);
    EXPECT_EQ(At(62, 70), c.as_high_behind);
    EXPECT_EQ(At(15, 71), 107);  // the skirt keeps the fill colours
    EXPECT_EQ(At(15, 76), 112);
  }
}

TEST_F(SceneTest, SmartEdgesOutlineTheWholeFarLine) {
  // Land on the far line only: there Smart Edges must draw what Black Edges draws.
  Fill(-9);
  for (int x = 0; x < 129; ++x) Terrain.HeightMap[x][0] = static_cast<int16_t>(1 + (x * 7) % 40);
  display::Display.EdgeMode = display::SmartEdges;
  const Frame smart = Draw();
  display::Display.EdgeMode = display::BlackEdges;
  const Frame black = Draw();
  display::Display.EdgeMode = display::NoEdges;
  const Frame none = Draw();
  EXPECT_EQ(smart, black);
  EXPECT_NE(smart, none);
  // The top of every column is a ridge point: the first pixel below the sky.
  auto sky = [](int y) { return y <= 41 ? 1 : y <= 72 ? y - 41 : 31; };
  for (int x = 0; x < 320; ++x) {
    int y = 0;
    while (smart[static_cast<std::size_t>(y * 320 + x)] == sky(y)) ++y;
    EXPECT_EQ(smart[static_cast<std::size_t>(y * 320 + x)], 0) << "column " << x;
    EXPECT_GE(none[static_cast<std::size_t>(y * 320 + x)], 64) << "column " << x;
  }
}

TEST_F(SceneTest, SecondCallCopiesTheCachedPictureAndReadsNothingElse) {
  Generate(0, 1.0f);
  display::DrawLandscape();
  const Frame first = Shown();
  // Whatever changes now, the cached picture is what shows.
  Fill(40);
  display::Display.EdgeMode = display::NoEdges;
  terrain::Terrain.Roughness = 2.0f;
  display::DrawLandscape();
  EXPECT_EQ(Shown(), first);
  EXPECT_TRUE(std::equal(display::Display.Palette.begin(), display::Display.Palette.end(),
                         platform::Dac().begin()));
  // It really is the buffer that comes back.
  display::Display.ImageBuffer[12'345] = 250;
  display::DrawLandscape();
  EXPECT_EQ(At(185, 38), 250);
  // Made stale, the next call draws the map as it now is.
  EXPECT_NE(Draw(), first);
}

TEST_F(SceneTest, ModeSetComesFirstOnEveryCall) {
  display::DrawLandscape();
  host.ClearLogs();
  platform::FrameMemory().bytes[64'500] = 9;  // below the picture: only a mode set clears it
  display::DrawLandscape();
  EXPECT_EQ(host.ModeSets(), std::vector<uint8_t>{platform::GraphicsMode});
  EXPECT_EQ(platform::FrameMemory().bytes[64'500], 0);
}

TEST_F(SceneTest, HeightsRightOfX107AndOnTheNearEdgeAreNeverSeen) {
  Generate(0, 1.0f);
  const Frame before = Draw();
  for (int x = 108; x < 129; ++x) {
    for (int z = 0; z < 129; ++z)
      Terrain.HeightMap[x][z] = static_cast<int16_t>((x * 31 + z * 17) % 127 - 63);
  }
  for (int x = 0; x < 129; ++x)
    Terrain.HeightMap[x][128] = static_cast<int16_t>(63 - (x % 2) * 126);
  EXPECT_EQ(Draw(), before);
  // x = 107 is the right end of the last segment that shows.
  Terrain.HeightMap[107][40] = 63;
  EXPECT_NE(Draw(), before);
}

uint64_t Fnv1a64(const Frame& frame) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const uint8_t b : frame) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// The first landscape from seed 0 in every roughness and edge mode. Each
// digest was taken once the picture had been looked at and found right.
TEST_F(SceneTest, SeedZeroPicturesInEveryRoughnessAndEdgeMode) {
  struct Case {
    float roughness;
    uint8_t edges;
    uint64_t digest;
  };
  const Case cases[] = {
      {0.5f, display::NoEdges, 0xDE8A364326662A72ull},
      {0.5f, display::BlackEdges, 0xA74BB74DC15852ECull},
      {0.5f, display::SmartEdges, 0x0EE18FA3EEF5A069ull},
      {1.0f, display::NoEdges, 0xA25AC0F610B0A8B4ull},
      {1.0f, display::BlackEdges, 0xD192059F71A6DDBEull},
      {1.0f, display::SmartEdges, 0x415D60422961D6DFull},
      {2.0f, display::NoEdges, 0x8052BF1F5A107C72ull},
      {2.0f, display::BlackEdges, 0xEC9CABE7A9F8F608ull},
      {2.0f, display::SmartEdges, 0x83CEDAAB7BDDC600ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "roughness " << c.roughness << ", edge mode " << int(c.edges));
    Generate(0, c.roughness);
    display::Display.EdgeMode = c.edges;
    EXPECT_EQ(Fnv1a64(Draw()), c.digest);
  }
}

}  // namespace
