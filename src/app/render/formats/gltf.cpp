#include "app/render/formats/gltf.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace app {
namespace {

// glTF's vertex colours are linear; the palette's are sRGB.
float Linear(uint8_t srgb) {
  const double c = srgb / 255.0;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Appends the bytes of a vector to the buffer as a view of their own.
template <typename T>
int AddView(tinygltf::Model& model, const std::vector<T>& items, int target) {
  std::vector<unsigned char>& data = model.buffers[0].data;
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = data.size();
  view.byteLength = items.size() * sizeof(T);
  view.target = target;
  data.resize(data.size() + view.byteLength);
  std::memcpy(data.data() + view.byteOffset, items.data(), view.byteLength);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int component, std::size_t count, int type) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.componentType = component;
  accessor.count = count;
  accessor.type = type;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace

std::string GltfFile(const Mesh& mesh, bool binary) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Ombrith";
  model.buffers.emplace_back();

  std::vector<std::array<float, 3>> colours;
  colours.reserve(mesh.colours.size());
  for (const auto& c : mesh.colours) colours.push_back({Linear(c[0]), Linear(c[1]), Linear(c[2])});
  std::vector<uint16_t> indices;  // 16,641 vertices: 16 bits are enough
  indices.reserve(mesh.triangles.size() * 3);
  for (const auto& t : mesh.triangles) {
    for (const uint32_t i : t) indices.push_back(static_cast<uint16_t>(i));
  }

  const int positions =
      AddAccessor(model, AddView(model, mesh.positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_FLOAT, mesh.positions.size(), TINYGLTF_TYPE_VEC3);
  std::vector<double> low(3, std::numeric_limits<double>::max()),
      high(3, std::numeric_limits<double>::lowest());
  for (const auto& p : mesh.positions) {
    for (std::size_t i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], static_cast<double>(p[i]));
      high[i] = std::max(high[i], static_cast<double>(p[i]));
    }
  }
  model.accessors[static_cast<std::size_t>(positions)].minValues = low;
  model.accessors[static_cast<std::size_t>(positions)].maxValues = high;
  const int normals =
      AddAccessor(model, AddView(model, mesh.normals, TINYGLTF_TARGET_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_FLOAT, mesh.normals.size(), TINYGLTF_TYPE_VEC3);
  const int colour = AddAccessor(model, AddView(model, colours, TINYGLTF_TARGET_ARRAY_BUFFER),
                                 TINYGLTF_COMPONENT_TYPE_FLOAT, colours.size(), TINYGLTF_TYPE_VEC3);
  const int index =
      AddAccessor(model, AddView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, indices.size(), TINYGLTF_TYPE_SCALAR);

  tinygltf::Material material;
  material.name = "landscape";
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  model.materials.push_back(material);

  tinygltf::Primitive primitive;
  primitive.attributes = {{"POSITION", positions}, {"NORMAL", normals}, {"COLOR_0", colour}};
  primitive.indices = index;
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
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
  if (!writer.WriteGltfSceneToStream(&model, out, !binary, binary)) return {};
  return out.str();
}

}  // namespace app
