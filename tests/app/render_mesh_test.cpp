// Meshes and height maps as other tools read them: a landscape with one known
// bump, found where the picture shows it in every file render writes; the
// meshes read back by readers of our own and by real ones (tinygltf, the
// Khronos glTF validator, assimp).
#include <gtest/gtest.h>

// tinygltf as render builds it, without image codecs.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/render/formats/heightmap.h"
#include "app/render/formats/mesh.h"
#include "app/render/model/landscape.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "output/png_file.h"
#include "output/vga_colours.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "terrain/height_map.h"
#include "terrain/state.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The bump: a plateau of height 40 on a sea 10 deep, centred on x = 10 (the
// picture's left) and z = 30 (its far part). x and z differ, so a map turned
// on its side would show.
constexpr int BumpX = 10, BumpZ = 30, BumpHeight = 40, SeaDepth = -10;

struct Point {
  double x, y, z;
};

class RenderMeshTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    driver::PrepareForDrawing();
    for (auto& column : bump.heights) column.fill(SeaDepth);
    for (int x = BumpX - 1; x <= BumpX + 1; ++x) {
      for (int z = BumpZ - 1; z <= BumpZ + 1; ++z)
        bump.heights[x][z] = x == BumpX && z == BumpZ ? BumpHeight + 1 : BumpHeight;
    }
    bump.palette = display::Display.Palette;
    ground.spacing = 2.5;
    ground.height_scale = 0.5;
  }

  // The highest point of a set of vertices.
  static Point Highest(const std::vector<Point>& points) {
    return *std::max_element(points.begin(), points.end(),
                             [](const Point& a, const Point& b) { return a.y < b.y; });
  }

  // Where the bump's top must be in glTF's frame: left is -X, far is -Z.
  Point ExpectedTop() const {
    return {(BumpX - 64) * ground.spacing, (BumpHeight + 1) * ground.height_scale,
            (BumpZ - 64) * ground.spacing};
  }

  app::Landscape bump;
  app::Ground ground;
  TempDir dir;
};

// Our own reader of the OBJ we write: positions with colours, and faces.
struct Obj {
  std::vector<Point> positions;
  std::vector<Point> colours;
  std::vector<std::array<int, 3>> faces;
};
Obj ReadObj(const std::string& text) {
  Obj obj;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") {
      Point p{}, c{};
      words >> p.x >> p.y >> p.z >> c.x >> c.y >> c.z;
      obj.positions.push_back(p);
      obj.colours.push_back(c);
    } else if (kind == "f") {
      std::array<int, 3> face{};
      for (int& index : face) {
        std::string vertex;
        words >> vertex;
        index = std::stoi(vertex) - 1;
      }
      obj.faces.push_back(face);
    }
  }
  return obj;
}

// Our own reader of binary STL: each facet's normal and corners.
struct StlFacet {
  Point normal;
  std::array<Point, 3> corners;
};
std::vector<StlFacet> ReadStl(const std::string& bytes) {
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(bytes.size(), 84 + 50 * std::size_t{count});
  std::vector<StlFacet> facets;
  for (uint32_t i = 0; i < count && 84 + 50 * (i + 1) <= bytes.size(); ++i) {
    float f[12];
    std::memcpy(f, bytes.data() + 84 + 50 * i, sizeof f);
    facets.push_back(
        {{f[0], f[1], f[2]},
         {Point{f[3], f[4], f[5]}, Point{f[6], f[7], f[8]}, Point{f[9], f[10], f[11]}}});
  }
  return facets;
}

Point Normal(const Point& a, const Point& b, const Point& c) {
  const Point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// Reads a glTF accessor of float triples.
std::vector<Point> Triples(const tinygltf::Model& model, int accessor_index) {
  const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(accessor_index));
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
  const unsigned char* data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data.data() +
                              view.byteOffset + accessor.byteOffset;
  EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
  EXPECT_EQ(accessor.type, TINYGLTF_TYPE_VEC3);
  std::vector<Point> points;
  for (std::size_t i = 0; i < accessor.count; ++i) {
    float f[3];
    std::memcpy(f, data + 12 * i, sizeof f);
    points.push_back({f[0], f[1], f[2]});
  }
  return points;
}

std::vector<uint32_t> Indices(const tinygltf::Model& model, int accessor_index) {
  const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(accessor_index));
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
  const unsigned char* data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data.data() +
                              view.byteOffset + accessor.byteOffset;
  EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  std::vector<uint32_t> indices;
  for (std::size_t i = 0; i < accessor.count; ++i) {
    uint16_t index = 0;
    std::memcpy(&index, data + 2 * i, sizeof index);
    indices.push_back(index);
  }
  return indices;
}

void ExpectAt(const Point& p, const Point& expected, const char* what) {
  EXPECT_NEAR(p.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(p.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(p.z, expected.z, 1e-4) << what;
}

// The picture shows the bump on the left and far back: its land pixels lie
// in the columns of x = 9..11 and on the rows of depth lines near z = 30.
TEST_F(RenderMeshTest, TheBumpIsWhereThePictureShowsIt) {
  terrain::Terrain.HeightMap = bump.heights;
  display::Display.ImageValid = false;
  display::DrawLandscape();
  const uint8_t* frame = platform::FrameMemory().data();
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t c = frame[320 * y + x];
      if (c >= 64 && c <= 127) {  // the land band
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_GE(left, 3 * (BumpX - 2));
  EXPECT_LE(right, 3 * (BumpX + 2));
  EXPECT_LE(top, 80 + BumpZ - BumpHeight);
  EXPECT_GE(bottom, 80 + BumpZ - BumpHeight);
  EXPECT_LT(bottom, 80 + BumpZ + 2);

  // Height maps: row 0 is the far side, column 0 the left.
  const uint16_t top_value = (BumpHeight + 1 + 63) * 520;
  {
    std::istringstream csv(app::HeightMapFile(".csv", bump, ground));
    std::string line;
    for (int z = 0; z <= BumpZ; ++z) std::getline(csv, line);
    std::istringstream fields(line);
    std::string field;
    for (int x = 0; x <= BumpX; ++x) std::getline(fields, field, ',');
    EXPECT_EQ(field, std::to_string(BumpHeight + 1)) << "csv";
  }
  auto highest_sample = [](const uint8_t* samples, bool little_endian) {
    int best = 0;
    for (int i = 1; i < 129 * 129; ++i) {
      auto value = [&](int k) {
        return little_endian ? samples[2 * k] | samples[2 * k + 1] << 8
                             : samples[2 * k] << 8 | samples[2 * k + 1];
      };
      if (value(i) > value(best)) best = i;
    }
    return std::pair<int, int>{best % 129, best / 129};
  };
  const std::pair<int, int> at = {BumpX, BumpZ};
  const auto png = testing_support::DecodePng(app::HeightMapFile(".png", bump, ground));
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(highest_sample(png->pixels.data(), false), at) << "png";
  EXPECT_EQ(
      png->pixels[2 * (129 * BumpZ + BumpX)] << 8 | png->pixels[2 * (129 * BumpZ + BumpX) + 1],
      top_value);
  const std::string pgm = app::HeightMapFile(".pgm", bump, ground);
  EXPECT_EQ(highest_sample(reinterpret_cast<const uint8_t*>(pgm.data()) + 17, false), at) << "pgm";
  const std::string r16 = app::HeightMapFile(".r16", bump, ground);
  EXPECT_EQ(highest_sample(reinterpret_cast<const uint8_t*>(r16.data()), true), at) << "r16";

  // Meshes: left at -X, the far side away from the viewer, up +Y (glTF, OBJ) or +Z (STL).
  ExpectAt(Highest(ReadObj(app::MeshFile(".obj", bump, ground)).positions), ExpectedTop(), "obj");
  std::vector<Point> stl_points;
  for (const StlFacet& f : ReadStl(app::MeshFile(".stl", bump, ground))) {
    for (const Point& p : f.corners)
      stl_points.push_back({p.x, p.z, -p.y});  // back to glTF's frame
  }
  ExpectAt(Highest(stl_points), ExpectedTop(), "stl");
  for (const char* extension : {".glb", ".gltf"}) {
    const std::string file = app::MeshFile(extension, bump, ground);
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const bool loaded =
        std::string(extension) == ".glb"
            ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(file.data()),
                                          static_cast<unsigned>(file.size()))
            : loader.LoadASCIIFromString(&model, &error, &warning, file.data(),
                                         static_cast<unsigned>(file.size()), "");
    ASSERT_TRUE(loaded) << extension << ": " << error;
    EXPECT_EQ(warning, "");
    ExpectAt(Highest(Triples(model, model.meshes.at(0).primitives.at(0).attributes.at("POSITION"))),
             ExpectedTop(), extension);
  }
}

// Every format holds the whole grid, two triangles a square, each facing up
// (counter-clockwise seen from above), with the picture's colours.
TEST_F(RenderMeshTest, EveryMeshIsTheWholeGridFacingUp) {
  for (auto& column : bump.heights) {
    for (std::size_t z = 0; z < column.size(); ++z)
      column[z] = static_cast<int16_t>(static_cast<int>(z * 7 % 127) - 63);
  }
  const app::Mesh mesh = app::BuildMesh(bump, ground);
  ASSERT_EQ(mesh.positions.size(), 129u * 129);
  ASSERT_EQ(mesh.triangles.size(), 2u * 128 * 128);

  const Obj obj = ReadObj(app::MeshFile(".obj", bump, ground));
  ASSERT_EQ(obj.positions.size(), 129u * 129);
  ASSERT_EQ(obj.faces.size(), 2u * 128 * 128);
  for (std::size_t i = 0; i < obj.positions.size(); ++i) {
    ASSERT_NEAR(obj.positions[i].x, mesh.positions[i][0], 1e-3);
    ASSERT_NEAR(obj.positions[i].y, mesh.positions[i][1], 1e-3);
    ASSERT_NEAR(obj.positions[i].z, mesh.positions[i][2], 1e-3);
    ASSERT_NEAR(obj.colours[i].x * 255, mesh.colours[i][0], 1e-3);
  }
  for (const auto& f : obj.faces) {
    ASSERT_GT(Normal(obj.positions[f[0]], obj.positions[f[1]], obj.positions[f[2]]).y, 0);
  }

  const std::vector<StlFacet> stl = ReadStl(app::MeshFile(".stl", bump, ground));
  ASSERT_EQ(stl.size(), 2u * 128 * 128);
  for (const StlFacet& f : stl) {
    const Point n = Normal(f.corners[0], f.corners[1], f.corners[2]);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    ASSERT_GT(n.z, 0);
    ASSERT_NEAR(f.normal.x, n.x / length, 1e-5);
    ASSERT_NEAR(f.normal.z, n.z / length, 1e-5);
  }

  const std::string glb = app::MeshFile(".glb", bump, ground);
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error, warning;
  ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(glb.data()),
                                          static_cast<unsigned>(glb.size())))
      << error;
  const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
  const std::vector<Point> positions = Triples(model, primitive.attributes.at("POSITION"));
  const std::vector<Point> normals = Triples(model, primitive.attributes.at("NORMAL"));
  const std::vector<Point> colours = Triples(model, primitive.attributes.at("COLOR_0"));
  const std::vector<uint32_t> indices = Indices(model, primitive.indices);
  ASSERT_EQ(positions.size(), 129u * 129);
  ASSERT_EQ(indices.size(), 3u * 2 * 128 * 128);
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    ASSERT_GT(Normal(positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]]).y,
              0);
  }
  for (std::size_t i = 0; i < normals.size(); ++i) {
    ASSERT_NEAR(std::hypot(normals[i].x, normals[i].y, normals[i].z), 1.0, 1e-5);
    ASSERT_GT(normals[i].y, 0);
  }
  // A peak's white and the sea's blue, linear in glTF: 8-bit 255 is 1.0, 57 (14/63) about 0.041.
  const int16_t h0 = bump.heights[0][0];  // z = 0: -63, the deepest water
  EXPECT_EQ(h0, -63);
  const uint8_t* deep = display::Display.Palette.data() + 3 * (32 + 63 / 2);
  EXPECT_NEAR(colours[0].z, std::pow((output::Expand6To8(deep[2]) / 255.0 + 0.055) / 1.055, 2.4),
              1e-6);
  EXPECT_EQ(colours[0].x, 0.0);
}

// The real readers: the Khronos validator finds nothing to report in either
// glTF form; assimp reads the whole grid from OBJ and STL, up where each has it.
TEST_F(RenderMeshTest, RealReadersTakeTheFiles) {
  const std::string tools = OMBRITH_RENDER_TOOLS;
  ASSERT_TRUE(std::filesystem::exists(tools + "/node_modules/gltf-validator"))
      << "the glTF validator is not installed in " << tools
      << " (scripts/install-deps test installs it)";
  for (const char* name : {"land.glb", "land.gltf"}) {
    ASSERT_EQ(
        RunOmbrith({"render", "--seed", "0xB0B", "--roughness", "rough", "--mesh", dir.File(name)})
            .status,
        0);
    const auto report = testing_support::Run({"node", tools + "/validate_gltf.js", dir.File(name)});
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out.substr(0, report.out.find('\n')), "errors 0 warnings 0 infos 0 hints 0")
        << report.out;
  }
  struct Case {
    const char* name;
    const char* low;  // assimp's bounding box: metres, heights on the up axis
    const char* high;
  };
  // The first landscape's heights run from -39 to 33.
  for (const Case c : {Case{"land.obj", "(-320.000000 -195.000000 -320.000000)",
                            "(320.000000 165.000000 320.000000)"},
                       Case{"land.stl", "(-320.000000 -320.000000 -195.000000)",
                            "(320.000000 320.000000 165.000000)"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(
        RunOmbrith({"render", "--mesh", dir.File(c.name), "--spacing", "5", "--height-scale", "5"})
            .status,
        0);
    const auto info = testing_support::Run({"assimp", "info", dir.File(c.name)});
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Faces:              32768\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(std::string("Minimum point      ") + c.low), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find(std::string("Maximum point      ") + c.high), std::string::npos)
        << info.out;
  }
}

}  // namespace
