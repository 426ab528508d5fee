// The texture and the normal map: one texel a point, the texture's in the
// colour the picture gives ground and sea at that height, the normal map's
// the mesh's normal in OpenGL's convention; a glTF's material takes the
// texture, a .glb holding its very bytes and a .gltf naming it, and the
// validator finds nothing wrong with either.
#include <gtest/gtest.h>

// tinygltf as render builds it, without image codecs.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/render/commands/landscape_files.h"
#include "app/render/formats/mesh.h"
#include "app/render/formats/textures.h"
#include "app/render/model/landscape.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

constexpr int Size = 257;

app::Landscape Finer() {
  app::RenderSettings settings;
  settings.seed = 0x7E57;
  settings.size = Size;
  return app::MakeLandscape(settings, 4, false);
}

output::PngImage Decoded(const std::string& bytes) {
  std::string why;
  const auto png = testing_support::DecodePng(bytes, &why);
  EXPECT_TRUE(png.has_value()) << why;
  EXPECT_EQ(png->width, static_cast<uint32_t>(Size));
  EXPECT_EQ(png->height, static_cast<uint32_t>(Size));
  EXPECT_EQ(png->kind, output::PngKind::Rgb8);
  return *png;
}

// Each texel the palette's colour for the ground or sea at the point's
// height, worked out here: the land band by height above sea level, the
// sea's by depth, at the whole height the real one rounds to.
TEST(Textures, EachTexelIsTheGroundsColourThere) {
  const app::Landscape landscape = Finer();
  output::StringSink sink;
  ASSERT_TRUE(app::WriteTexture(sink, landscape));
  const output::PngImage png = Decoded(sink.contents);
  int land = 0, sea = 0;
  for (int z = 0; z < Size; ++z) {
    for (int x = 0; x < Size; ++x) {
      const int h = static_cast<int>(std::nearbyint(landscape.fine.At(x, z)));
      const int index = h > 0 ? 127 - h : 32 - h / 2;
      (h > 0 ? land : sea)++;
      for (int c = 0; c < 3; ++c) {
        const int six = landscape.palette[static_cast<std::size_t>(3 * index + c)];
        ASSERT_EQ(png.pixels[static_cast<std::size_t>(3 * (Size * z + x) + c)],
                  (six * 255 + 31) / 63)
            << x << "," << z;
      }
    }
  }
  EXPECT_GT(land, 1000);
  EXPECT_GT(sea, 1000);
}

// Red the normal's part to the right, green toward the far side (up the
// image), blue up: the mesh's normals, each to within a step of the 8 bits.
TEST(Textures, TheNormalMapIsTheMeshsNormals) {
  const app::Landscape landscape = Finer();
  const app::Ground ground{1.0, 4.0};
  output::StringSink sink;
  ASSERT_TRUE(app::WriteNormalMap(sink, landscape, ground));
  const output::PngImage png = Decoded(sink.contents);
  const app::Mesh mesh = app::BuildMesh(landscape, ground);
  int steep = 0;
  for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
    const auto& n = mesh.normals[i];
    const double parts[3] = {n[0], -n[2], n[1]};
    for (std::size_t c = 0; c < 3; ++c)
      ASSERT_NEAR(png.pixels[3 * i + c] / 255.0 * 2 - 1, parts[c], 1.0 / 255) << i;
    steep += n[1] < 0.9f;
  }
  EXPECT_GT(steep, 100);
}

TEST(Textures, AGltfsMaterialTakesTheTexture) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("maps"));
  for (const char* mesh : {"land.glb", "land.gltf"}) {
    SCOPED_TRACE(mesh);
    const auto result = RunOmbrith({"render", "--size", "257", "--mesh", dir.File(mesh),
                                    "--texture", dir.File("maps/sea and land.png")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string texture = ReadFile(dir.File("maps/sea and land.png"));
    tinygltf::TinyGLTF loader;
    // The texture's bytes as they stand: the test looks at them, not at its pixels.
    loader.SetImageLoader([](tinygltf::Image*, int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string error, warning;
    const std::string file = ReadFile(dir.File(mesh));
    const bool binary = std::string(mesh) == "land.glb";
    ASSERT_TRUE(
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                             reinterpret_cast<const unsigned char*>(file.data()),
                                             static_cast<unsigned>(file.size()))
               : loader.LoadASCIIFromString(&model, &error, &warning, file.data(),
                                            static_cast<unsigned>(file.size()), ""))
        << error;
    ASSERT_EQ(model.images.size(), 1u);
    const tinygltf::Material& material = model.materials.at(0);
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, 0);
    const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
    EXPECT_EQ(primitive.attributes.count("TEXCOORD_0"), 1u);
    EXPECT_EQ(primitive.attributes.count("COLOR_0"), 0u) << "glTF would multiply the two";
    if (binary) {
      const tinygltf::BufferView& view =
          model.bufferViews.at(static_cast<std::size_t>(model.images[0].bufferView));
      EXPECT_EQ(model.images[0].mimeType, "image/png");
      EXPECT_TRUE(
          std::string(model.buffers[0].data.begin() + static_cast<std::ptrdiff_t>(view.byteOffset),
                      model.buffers[0].data.begin() +
                          static_cast<std::ptrdiff_t>(view.byteOffset + view.byteLength)) ==
          texture);
    } else {
      EXPECT_EQ(model.images[0].uri, "maps/sea%20and%20land.png");
    }
    const auto report =
        testing_support::Run({"node", std::string(OMBRITH_RENDER_TOOLS) + "/validate_gltf.js",
                              dir.File(mesh), "--with-files"});
    EXPECT_EQ(report.status, 0);
    // Its one note: a texture of 2^k + 1 texels a side is not a power of two.
    EXPECT_EQ(report.out,
              "errors 0 warnings 0 infos 1 hints 0\n2 IMAGE_NPOT_DIMENSIONS /images/0 Image has "
              "non-power-of-two dimensions: 257x257.\n");
  }
}

TEST(Textures, AGltfNamesTheTextureFromItsOwnFolder) {
  struct Case {
    const char* mesh;
    const char* texture;
    const char* uri;
  };
  const Case cases[] = {
      {"land.gltf", "land.png", "land.png"},
      {"out/land.gltf", "out/maps/t.png", "maps/t.png"},
      {"out/land.gltf", "maps/t.png", "../maps/t.png"},
      {"/srv/a/land.gltf", "/srv/b/t.png", "../b/t.png"},
      {"./out/../land.gltf", "t#1 100%.png", "t%231%20100%25.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::TextureUri(c.mesh, c.texture), c.uri) << c.mesh;
}

// Two outputs never go into one file, the new ones included.
TEST(Textures, TwoOutputsIntoOneFileAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--texture", "x.png", "--normal-map", "x.png"},
       "ombrith render: --texture x.png and --normal-map x.png would write the same file\n"},
      {{"--out", "x.png", "--texture", "x.png"},
       "ombrith render: --out x.png and --texture x.png would write the same file\n"},
      {{"--heightmap", "x.png", "--normal-map", "./x.png"},
       "ombrith render: --heightmap x.png and --normal-map ./x.png would write the same file\n"},
      {{"--count", "2", "--texture", "t{n}.png", "--normal-map", "t{n}.png"},
       "ombrith render: --texture t{n}.png and --normal-map t{n}.png could name the same file\n"},
      {{"--texture", "x.jpg"},
       "ombrith render: --texture takes a file name ending in .png, not \"x.jpg\"\n"},
  };
  for (const Case& c : cases) {
    // In a folder of its own, where a render that should have been refused writes.
    TempDir dir;
    std::string script = "$OMBRITH render";
    for (const std::string& arg : c.args) script += " '" + arg + "'";
    const auto result = testing_support::RunScript(dir, script + "; echo $?");
    EXPECT_EQ(result.out, "2\n") << c.error;
    EXPECT_EQ(result.err, c.error);
  }
}

}  // namespace
