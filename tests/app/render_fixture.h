// What the tests of `ombrith render` share: they run the real binary and
// check it against the program's own modules run in this process, and the
// fixture makes here the landscape that a render's settings should give;
// and the helpers of their argument lines and outputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "output/png_file.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"

namespace render_testing {

using Heights = std::vector<int>;  // z-major: element 129 * z + x

inline std::vector<std::string> Args(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  return args;
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class RenderTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    driver::PrepareForDrawing();
  }

  // What the program's modules make of these settings, here in the test.
  struct Landscape {
    std::vector<uint8_t> frame;
    Heights heights;
    uint32_t seed_after = 0;
    int clamped = 0;
  };
  static Landscape Make(uint32_t seed, float roughness, int generations,
                        const std::vector<std::string>& views, uint8_t edges) {
    Landscape l;
    terrain::Terrain.RandomSeed = seed;
    terrain::Terrain.Roughness = roughness;
    terrain::ClearHeightMap();
    for (int g = 0; g < generations; ++g) {
      terrain::ClearHeightMap();
      terrain::GenerateTerrain();
      l.clamped = 0;
      for (const auto& column : terrain::Terrain.HeightMap) {
        for (const int16_t h : column) l.clamped += h > 63 || h < -63;
      }
      terrain::ClampHeights();
    }
    for (const auto& v : views) v == "flip" ? terrain::FlipHeightMap() : terrain::InvertHeightMap();
    l.seed_after = terrain::Terrain.RandomSeed;
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) l.heights.push_back(terrain::Terrain.HeightMap[x][z]);
    }
    display::Display.EdgeMode = edges;
    display::Display.ImageValid = false;
    display::DrawLandscape();
    l.frame.assign(platform::FrameMemory().data(), platform::FrameMemory().data() + 64'000);
    return l;
  }

  // What follows the counts in a statistics line at the default spacing and
  // height scale: which landscape it is, and the numbers of an import.
  static std::string ImportFields(const Landscape& l, uint32_t generation,
                                  uint32_t generation_seed) {
    const auto [low, high] = std::minmax_element(l.heights.begin(), l.heights.end());
    char seed[16];
    std::snprintf(seed, sizeof seed, "0x%08X", generation_seed);
    return ", \"generation\": " + std::to_string(generation) + ", \"generation_seed\": \"" + seed +
           "\", \"heightmap\": {\"value\": \"(h + 63) * 520\", \"min\": " +
           std::to_string((*low + 63) * 520) + ", \"max\": " + std::to_string((*high + 63) * 520) +
           ", \"sea_level\": 32760, \"size\": 129, \"spacing_m\": 30, \"metres_per_value\": "
           "0.019230769230769232, "
           "\"value_0_m\": -630, \"far_side\": \"row 0\", \"left\": \"column 0\"}, \"z_scale\": "
           "{\"unity_terrain_height_m\": 1260.2884615384617, \"unity_terrain_width_m\": 3840, "
           "\"unreal_z_scale\": "
           "246.15384615384616, \"unreal_xy_scale\": 3000, \"godot_height_m\": 1260.2884615384617}";
  }

  static output::PngImage Png(const std::string& bytes) {
    auto image = testing_support::DecodePng(bytes);
    EXPECT_TRUE(image.has_value());
    return image.value_or(output::PngImage{});
  }

  static std::string Text(const output::PngImage& image, const std::string& key) {
    for (const auto& [k, v] : image.text) {
      if (k == key) return v;
    }
    return "(none)";
  }

  testing_support::TempDir dir;
};

}  // namespace render_testing
