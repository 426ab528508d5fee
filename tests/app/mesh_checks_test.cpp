// A mesh's vertices as an engine takes them: normals that point the way the
// surface faces, the colour of water at sea level, and lengths a mesh's
// floats can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "app/render/formats/mesh.h"
#include "display/state.h"
#include "driver/startup.h"
#include "support/machine_fixture.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

class MeshChecksTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    driver::PrepareForDrawing();
    landscape.palette = display::Display.Palette;
  }
  app::Landscape landscape;
  app::Ground ground{2.0, 1.5};
};

// A slope that rises to the right and falls toward the viewer, so each of a
// normal's components has a sign of its own: every vertex normal is the
// plane's.
TEST_F(MeshChecksTest, NormalsFaceTheWayTheSurfaceFaces) {
  for (std::size_t x = 0; x < 129; ++x) {
    for (std::size_t z = 0; z < 129; ++z)
      landscape.heights[x][z] = static_cast<int16_t>(static_cast<int>(x) - static_cast<int>(z));
  }
  const app::Mesh mesh = app::BuildMesh(landscape, ground);
  // The plane the slope lies in: y = x * a + z * b in metres, its normal
  // (-a, 1, -b) up to length.
  const double a = 1.5 / 2.0, b = -1.5 / 2.0;
  const double length = std::sqrt(a * a + 1 + b * b);
  for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
    const auto& n = mesh.normals[i];
    const double along = (-a * n[0] + n[1] - b * n[2]) / length;
    ASSERT_GT(along, 0.99999) << "vertex " << i << ": " << n[0] << " " << n[1] << " " << n[2];
    ASSERT_LT(n[0], 0) << i;  // rising to the right, it faces left
    ASSERT_GT(n[2], 0) << i;  // falling toward the viewer (+Z), it faces the viewer
  }
}

// A vertex exactly at sea level is water, as the picture shades it; one
// step above it is the shore's green.
TEST_F(MeshChecksTest, SeaLevelIsWater) {
  for (auto& column : landscape.heights) column.fill(0);
  landscape.heights[5][7] = 1;
  landscape.heights[6][7] = -1;
  const app::Mesh mesh = app::BuildMesh(landscape, ground);
  const auto colour = [&](int x, int z) {
    return mesh.colours[static_cast<std::size_t>(129 * z + x)];
  };
  const auto palette = [&](int index) {
    const uint8_t* c = landscape.palette.data() + 3 * index;
    return std::array<uint8_t, 3>{static_cast<uint8_t>((c[0] * 255 + 31) / 63),
                                  static_cast<uint8_t>((c[1] * 255 + 31) / 63),
                                  static_cast<uint8_t>((c[2] * 255 + 31) / 63)};
  };
  EXPECT_EQ(colour(0, 0), palette(32));   // sea level: the surface's blue
  EXPECT_EQ(colour(6, 7), palette(32));   // just below
  EXPECT_EQ(colour(5, 7), palette(126));  // the shore
}

// Lengths are refused that a mesh's single-precision floats cannot hold
// (below the smallest normal float, positions collapse onto each other and
// normals turn into NaN); from there up to the largest, every number in
// every mesh is finite.
TEST(MeshLengths, OnlyLengthsTheMeshCanHoldAreTaken) {
  for (const char* option : {"--spacing", "--height-scale"}) {
    for (const char* length : {"5e-324", "1e-38", "0", "100001"}) {
      const auto r = RunOmbrith({"render", option, length, "--mesh", "/dev/null.obj"});
      SCOPED_TRACE(std::string(option) + " " + length);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "ombrith render: " + std::string(option) +
                           " takes a length in metres from 1.2e-38 to 100000, not \"" + length +
                           "\"\n");
    }
  }
  TempDir dir;
  for (const char* spacing : {"1.2e-38", "100000"}) {
    for (const char* height : {"1.2e-38", "100000"}) {
      SCOPED_TRACE(std::string(spacing) + " " + height);
      const auto r = RunOmbrith({"render", "--roughness", "rough", "--spacing", spacing,
                                 "--height-scale", height, "--mesh", dir.File("m.obj")});
      ASSERT_EQ(r.status, 0) << r.err;
      std::istringstream obj(ReadFile(dir.File("m.obj")));
      for (std::string word; obj >> word;) {
        ASSERT_EQ(word.find("nan"), std::string::npos);
        ASSERT_EQ(word.find("inf"), std::string::npos);
      }
      ASSERT_EQ(RunOmbrith({"render", "--roughness", "rough", "--spacing", spacing,
                            "--height-scale", height, "--mesh", dir.File("m.stl")})
                    .status,
                0);
      const std::string stl = ReadFile(dir.File("m.stl"));
      for (std::size_t at = 84; at + 50 <= stl.size(); at += 50) {
        for (int k = 0; k < 12; ++k) {
          float v = 0;
          std::memcpy(&v, stl.data() + at + 4 * k, 4);
          ASSERT_TRUE(std::isfinite(v)) << "facet " << (at - 84) / 50;
        }
        float n[3];
        std::memcpy(n, stl.data() + at, 12);
        ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-4)
            << "facet " << (at - 84) / 50;
      }
    }
  }
}

}  // namespace
