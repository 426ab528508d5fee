// The finer picture's drawer at k = 1 is the program's own picture: the
// program's Display, drawn from the same map, the same edges and skirts, is
// the finer drawer's picture of the program's grid, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/render/model/fine_picture.h"
#include "app/render/model/landscape.h"
#include "driver/option_commands.h"

namespace app {
namespace {

float RoughnessValue(Roughness roughness) {
  return driver::RoughnessTable[static_cast<std::size_t>(roughness) + 1];
}

// The first pixel where two pictures differ, as "(x, y): a vs b", or nothing.
std::optional<std::string> FirstDifference(const std::vector<uint8_t>& a,
                                           const std::vector<uint8_t>& b, uint32_t width) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) +
             "): " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
  }
  return std::nullopt;
}

TEST(FinePictureAtTheProgramsSize, IsTheProgramsPicture) {
  struct Case {
    uint32_t seed, generation;
    std::vector<ViewChange> views;
  };
  const Case cases[] = {
      {0, 1, {}},
      {0x1234, 2, {ViewChange::Flip}},
      {0xBEEF, 1, {ViewChange::Invert}},
      {0xC0FFEE, 3, {ViewChange::Invert, ViewChange::Flip}},
      {7, 0, {}},  // the cleared map: a flat sea
  };
  for (const Case& c : cases) {
    for (const Roughness roughness : {Roughness::Smooth, Roughness::Normal, Roughness::Rough}) {
      for (const Edges edges : {Edges::None, Edges::Black, Edges::Smart}) {
        // Skirts of another roughness than the landscape's, as a Settings
        // choice after the Generate leaves them.
        for (const std::optional<Roughness> skirts :
             {std::optional<Roughness>{}, std::optional<Roughness>{Roughness::Rough}}) {
          RenderSettings settings;
          settings.seed = c.seed;
          settings.roughness = roughness;
          settings.views = c.views;
          settings.edges = edges;
          settings.skirts = skirts;
          SCOPED_TRACE(testing::Message()
                       << "seed " << c.seed << " generation " << c.generation << " roughness "
                       << static_cast<int>(roughness) << " edges " << static_cast<int>(edges)
                       << " skirts " << (skirts ? static_cast<int>(*skirts) : -1));
          const Landscape landscape = MakeLandscape(settings, c.generation, true);
          ASSERT_EQ(landscape.frame_width, 320u);
          ASSERT_EQ(landscape.frame_height, 200u);
          const IndexedPicture picture =
              DrawFinePicture(landscape.fine, edges, RoughnessValue(skirts.value_or(roughness)), 3);
          ASSERT_EQ(picture.width, 320u);
          ASSERT_EQ(picture.height, 200u);
          const std::optional<std::string> difference =
              FirstDifference(picture.pixels, landscape.frame, 320);
          ASSERT_FALSE(difference) << *difference;
        }
      }
    }
  }
}

}  // namespace
}  // namespace app
