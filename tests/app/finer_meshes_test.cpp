// Meshes of a finer grid as other tools read them: size x size vertices and
// 2 (size - 1)^2 triangles in every format, 32-bit indices where 16 bits do
// not reach, the normals of the finer surface; the streamed glTF byte for
// byte the file tinygltf's own writer makes of the same mesh; assimp and the
// Khronos validator reading the files as they are.
#include <gtest/gtest.h>

// tinygltf as render builds it, without image codecs.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/formats/mesh.h"
#include "app/render/model/landscape.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// 257 x 257 is 66049 vertices, just past the 65536 that 16-bit indices can name.
constexpr int Size = 257;

app::Landscape Finer(int size) {
  app::RenderSettings settings;
  settings.seed = 0xFACE;
  settings.roughness = app::Roughness::Rough;
  settings.size = size;
  return app::MakeLandscape(settings, 1, false);
}

// The normal at a point from the grid's heights, worked out here: central
// differences in metres, one-sided at the edges.
std::array<double, 3> ExpectedNormal(const app::FineGrid& grid, const app::Ground& ground, int x,
                                     int z) {
  const int last = grid.size - 1;
  // At a border the clamp makes one neighbour the point itself, so the span is one step there and
  // two inside. Dividing by x1 - x0 covers both.
  const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, last);
  const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, last);
  const double dx =
      (grid.At(x1, z) - grid.At(x0, z)) * ground.height_scale / ((x1 - x0) * ground.spacing);
  const double dz =
      (grid.At(x, z1) - grid.At(x, z0)) * ground.height_scale / ((z1 - z0) * ground.spacing);
  // A surface y = h(x, z) has a normal along (-dx, 1, -dz). The 1 keeps the length from ever being
  // zero, and level ground gives (0, 1, 0).
  const double length = std::sqrt(dx * dx + 1 + dz * dz);
  return {-dx / length, 1 / length, -dz / length};
}

// The file tinygltf's own writer makes of the whole mesh, as render wrote
// its meshes whole: the reference the streamed file must equal.
std::string TinygltfsFile(const app::Mesh& mesh, bool binary) {
  // The order in which things are added matters: it sets the offsets in the buffer and the index
  // numbers in the JSON, and the result is compared byte for byte. The names and the generator
  // count for the same reason.
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Ombrith";
  model.buffers.emplace_back();
  auto view = [&model](const void* data, std::size_t bytes, int target) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    tinygltf::BufferView v;
    v.buffer = 0;
    // Taken before the insert, so it is the end of what the earlier views wrote. 2-byte indices
    // can only come last, so every view starts at a multiple of 4.
    v.byteOffset = buffer.size();
    v.byteLength = bytes;
    v.target = target;
    buffer.insert(buffer.end(), static_cast<const unsigned char*>(data),
                  static_cast<const unsigned char*>(data) + bytes);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size() - 1);
  };
  auto accessor = [&model](int v, int component, std::size_t count, int type) {
    tinygltf::Accessor a;
    a.bufferView = v;
    a.componentType = component;
    a.count = count;
    a.type = type;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  };
  const std::size_t n = mesh.positions.size();
  tinygltf::Primitive primitive;
  primitive.attributes["POSITION"] =
      accessor(view(mesh.positions.data(), n * 12, 34962), 5126, n, TINYGLTF_TYPE_VEC3);
  // This refers into a vector that the next accessor may move, so the bounds have to be filled in
  // before the normals are added.
  tinygltf::Accessor& positions = model.accessors.back();
  // These starting bounds lie outside the range of a float, so the first vertex replaces all six.
  positions.minValues = {1e300, 1e300, 1e300};
  positions.maxValues = {-1e300, -1e300, -1e300};
  for (const auto& p : mesh.positions) {
    for (std::size_t i = 0; i < 3; ++i) {
      positions.minValues[i] = std::min(positions.minValues[i], static_cast<double>(p[i]));
      positions.maxValues[i] = std::max(positions.maxValues[i], static_cast<double>(p[i]));
    }
  }
  primitive.attributes["NORMAL"] =
      accessor(view(mesh.normals.data(), n * 12, 34962), 5126, n, TINYGLTF_TYPE_VEC3);
  std::vector<float> colours;
  for (const auto& c : mesh.colours) {
    for (const uint8_t srgb : c) {
      // glTF vertex colours are linear and these bytes are sRGB. Bytes up to 10 (10 / 255 =
      // 0.0392) take the straight part of the curve, those from 11 the power, and 255 gives 1. The
      // sum is done in double and narrowed once, since a difference in the last bit would change
      // the file.
      const double v = srgb / 255.0;
      colours.push_back(
          static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4)));
    }
  }
  primitive.attributes["COLOR_0"] =
      accessor(view(colours.data(), n * 12, 34962), 5126, n, TINYGLTF_TYPE_VEC3);
  std::vector<uint32_t> wide;
  for (const auto& t : mesh.triangles) wide.insert(wide.end(), t.begin(), t.end());
  const std::vector<uint16_t> narrow(wide.begin(), wide.end());
  // The largest index is n - 1, so 65536 vertices still fit 16 bits. A grid of 129 has 16641 and
  // stays narrow. Beyond the limit the values in narrow have wrapped, but then it is not used.
  const bool use_wide = n > 65536;
  // Only the chosen branch runs, so one set of indices enters the buffer, not both.
  primitive.indices = accessor(use_wide ? view(wide.data(), wide.size() * 4, 34963)
                                        : view(narrow.data(), narrow.size() * 2, 34963),
                               use_wide ? 5125 : 5123, wide.size(), TINYGLTF_TYPE_SCALAR);
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Material material;
  material.name = "landscape";
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  model.materials.push_back(material);
  tinygltf::Mesh gltf_mesh;
  gltf_mesh.name = "landscape";
  gltf_mesh.primitives.push_back(primitive);
  model.meshes.push_back(gltf_mesh);
  tinygltf::Node node;
  node.name = "landscape";
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  // The last two flags are pretty-printing and binary: .gltf comes out as indented text, .glb as
  // the binary form.
  EXPECT_TRUE(writer.WriteGltfSceneToStream(&model, out, !binary, binary));
  return out.str();
}

TEST(FinerMeshes, TheStreamedGltfIsTinygltfsOwnFile) {
  // One size on each side of the limit for 16-bit indices.
  for (const int size : {129, 257}) {
    const app::Landscape landscape = Finer(size);
    const app::Ground ground{2.5, 0.7};
    const app::Mesh mesh = app::BuildMesh(landscape, ground);
    for (const bool binary : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + (binary ? " .glb" : " .gltf"));
      EXPECT_TRUE(app::MeshFile(binary ? ".glb" : ".gltf", landscape, ground) ==
                  TinygltfsFile(mesh, binary));
    }
  }
}

TEST(FinerMeshes, GltfHoldsTheWholeGridWithWideIndicesAndTheFinerNormals) {
  const app::Landscape landscape = Finer(Size);
  // This is 15 metres between points, so 256 steps cover 3840 metres, as 128 steps of 30 do.
  const app::Ground ground{30.0 * 128 / (Size - 1), 10.0};
  const std::string glb = app::MeshFile(".glb", landscape, ground);
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error, warning;
  ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(glb.data()),
                                          static_cast<unsigned>(glb.size())))
      << error;
  const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
  const tinygltf::Accessor& indices =
      model.accessors.at(static_cast<std::size_t>(primitive.indices));
  EXPECT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
  EXPECT_EQ(indices.count, 6u * (Size - 1) * (Size - 1));
  const tinygltf::Accessor& normals =
      model.accessors.at(static_cast<std::size_t>(primitive.attributes.at("NORMAL")));
  ASSERT_EQ(normals.count, static_cast<std::size_t>(Size) * Size);
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(normals.bufferView));
  // The normals are read as packed from the start of their view, 12 bytes each, row by row: point
  // (x, z) is number 257z + x.
  const unsigned char* data = model.buffers.at(0).data.data() + view.byteOffset;
  for (int z = 0; z < Size; ++z) {
    for (int x = 0; x < Size; ++x) {
      float n[3];
      // Copied because the buffer is plain bytes, which may not be read through a float pointer.
      std::memcpy(n, data + 12 * static_cast<std::size_t>(Size * z + x), sizeof n);
      const auto expected = ExpectedNormal(landscape.fine, ground, x, z);
      for (int i = 0; i < 3; ++i)
        ASSERT_NEAR(n[i], expected[static_cast<std::size_t>(i)], 1e-6) << x << "," << z;
    }
  }
}

// OBJ and STL, read by our own readers: every vertex where the grid has it,
// every face, and with texture coordinates when asked.
TEST(FinerMeshes, ObjAndStlHoldTheWholeGrid) {
  const app::Landscape landscape = Finer(Size);
  const app::Ground ground{4.0, 3.0};
  app::MeshOptions options;
  options.texture_coordinates = true;
  std::istringstream obj(app::MeshFile(".obj", landscape, ground, options));
  std::size_t vertices = 0, normals = 0, coordinates = 0, faces = 0;
  for (std::string line; std::getline(obj, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") {
      double x = 0, y = 0, z = 0;
      words >> x >> y >> z;
      // The number of vertices read so far is also the place in the grid, so the order of the
      // lines is checked too: vertex 258, counted from 0, is gx 1, gz 1.
      const int gx = static_cast<int>(vertices % Size), gz = static_cast<int>(vertices / Size);
      // The grid is centred on the origin: gx 0 is at -512, 128 at 0 and 256 at 512.
      ASSERT_NEAR(x, (gx - 128) * 4.0, 1e-4);
      ASSERT_NEAR(y, landscape.fine.At(gx, gz) * 3.0, 1e-4);
      ASSERT_NEAR(z, (gz - 128) * 4.0, 1e-4);
      ++vertices;
    } else if (kind == "vt") {
      double u = 0, v = 0;
      words >> u >> v;
      const auto gx = static_cast<double>(coordinates % Size),
                 gz = static_cast<double>(coordinates / Size);
      // The coordinates point at the middle of a texel, 0.5 / 257 for the first. v counts up from
      // the bottom of the picture, so row 0 has the highest, about 0.998.
      ASSERT_NEAR(u, (gx + 0.5) / Size, 1e-7);
      ASSERT_NEAR(v, 1 - (gz + 0.5) / Size, 1e-7);
      ++coordinates;
    } else if (kind == "vn") {
      ++normals;
    } else if (kind == "f") {
      std::string corner;
      words >> corner;
      // std::stoul stops at the first slash, so "5/5/5" gives 5. The three numbers agree because
      // each vertex has a coordinate and a normal of its own. Only the first corner of a face is
      // looked at.
      const std::size_t index = std::stoul(corner);
      ASSERT_EQ(corner,
                std::to_string(index) + "/" + std::to_string(index) + "/" + std::to_string(index));
      ++faces;
    }
  }
  EXPECT_EQ(vertices, static_cast<std::size_t>(Size) * Size);
  EXPECT_EQ(normals, vertices);
  EXPECT_EQ(coordinates, vertices);
  EXPECT_EQ(faces, 2u * (Size - 1) * (Size - 1));
  const std::string stl = app::MeshFile(".stl", landscape, ground);
  uint32_t count = 0;
  // A binary STL has an 80-byte header, a 4-byte count and 50 bytes a triangle: 131072 triangles
  // make 6553684 bytes.
  std::memcpy(&count, stl.data() + 80, 4);
  EXPECT_EQ(count, 2u * (Size - 1) * (Size - 1));
  EXPECT_EQ(stl.size(), 84 + 50 * std::size_t{count});
}

// The real readers take the finer files as they are.
TEST(FinerMeshes, RealReadersTakeThem) {
  TempDir dir;
  for (const char* name : {"land.obj", "land.stl", "land.glb", "land.gltf"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(RunOmbrith({"render", "--size", "257", "--mesh", dir.File(name)}).status, 0);
    const std::string extension = std::string(name).substr(4);
    if (extension == ".obj" || extension == ".stl") {
      const auto info = testing_support::Run({"assimp", "info", dir.File(name)});
      ASSERT_EQ(info.status, 0) << info.out;
      // 2 x 256 x 256 faces. The line end in the pattern rules out a longer number that starts
      // with the same digits.
      EXPECT_NE(info.out.find("Faces:              131072\n"), std::string::npos) << info.out;
      continue;
    }
    const auto report = testing_support::Run(
        {"node", std::string(OMBRITH_RENDER_TOOLS) + "/validate_gltf.js", dir.File(name)});
    EXPECT_EQ(report.status, 0);
    // Even a hint from the validator fails the test, not only an error.
    EXPECT_EQ(report.out, "errors 0 warnings 0 infos 0 hints 0\n");
  }
}

}  // namespace
