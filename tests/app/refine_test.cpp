// The program's landscape on finer grids: its own points exactly where they
// fall, the points between the same whatever shares out the work.
#include "app/render/model/refine.h"

#include <gtest/gtest.h>

#include "app/render/model/landscape.h"

namespace app {
namespace {

// Compares whole landscapes from MakeLandscape with one another, without a separate calculation of
// the points. One test varies the thread count and holds the result to its coarse map, every
// fourth point at size 513, and to the range -63 to 63. The other compares a landscape with its
// flipped and inverted self.
TEST(Refine, KeepsTheProgramsPointsAndIsTheSameOnAnyNumberOfThreads) {
  for (const Roughness roughness : {Roughness::Smooth, Roughness::Normal, Roughness::Rough}) {
    RenderSettings settings;
    settings.seed = 0xBEEF;
    settings.roughness = roughness;
    settings.size = 513;
    const Landscape one = MakeLandscape(settings, 3, false, 1);
    const Landscape many = MakeLandscape(settings, 3, false, 7);
    ASSERT_EQ(one.fine.heights, many.fine.heights);
    ASSERT_EQ(one.fine.size, 513);
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) {
        ASSERT_EQ(one.fine.At(4 * x, 4 * z),
                  one.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)])
            << x << "," << z;
      }
    }
    for (const float h : one.fine.heights) {
      ASSERT_GE(h, -63.0f);
      ASSERT_LE(h, 63.0f);
    }
  }
}

TEST(Refine, ViewsTurnTheFinerLandscapeAsTheyTurnTheProgramsMap) {
  RenderSettings settings;
  settings.size = 257;
  const Landscape plain = MakeLandscape(settings, 1, false);
  settings.views = {ViewChange::Flip, ViewChange::Invert};
  const Landscape turned = MakeLandscape(settings, 1, false);
  for (int z = 0; z < 257; ++z) {
    // Flip sends row z to 256 - z and Invert negates the height. Points between the coarse ones
    // must follow too, so their random offsets have to turn with the map.
    for (int x = 0; x < 257; ++x) ASSERT_EQ(turned.fine.At(x, z), 0.0f - plain.fine.At(x, 256 - z));
  }
}

}  // namespace
}  // namespace app
