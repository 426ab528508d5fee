/*
 * Writes a surface as glTF 2.0, in binary form or as JSON with the buffer in base64. WriteGltf
 * first lays the file out: each part adds a view with its offset and length, and a section that
 * can make those bytes later. The JSON is built from that layout, and only then are the sections
 * run, so the whole buffer is never held in memory. The sections keep references to the surface
 * and the texture, which must outlive the writing. Views must be added before the JSON is made,
 * since it states the buffer's final size.
 */
#include "app/render/formats/gltf.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

#include "output/pieces.h"

namespace app {
namespace {

// glTF's vertex colours are linear; the palette's are sRGB.
float Linear(uint8_t srgb) {
  // The curve is straight near black and a power above it: byte 10 is 0.0392 and is divided by
  // 12.92, while byte 11 is 0.0431 and takes the power.
  const double c = srgb / 255.0;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Copies the items as they lie in memory, so T must be plain data without padding, and the host
// little-endian as glTF's buffers are.
template <typename T>
void AppendAll(std::string& out, const std::vector<T>& items) {
  out.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
}

// The buffer as it is laid out: its views in tinygltf's model, and the
// sections of the file that write their bytes in the same order.
struct Buffer {
  // Views and sections run in step: section i must make exactly the byteLength of view i, or the
  // offsets of all later views would be wrong. The size is both the bytes laid out so far and the
  // offset of the next view.
  tinygltf::Model model;
  std::vector<output::Section> sections;
  std::size_t size = 0;

  // A view of bytes bytes at the end of the buffer, written by section.
  int AddView(std::size_t bytes, int target, output::Section section) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = size;
    view.byteLength = bytes;
    view.target = target;
    model.bufferViews.push_back(view);
    sections.push_back(std::move(section));
    size += bytes;
    return static_cast<int>(model.bufferViews.size() - 1);
  }

  int AddAccessor(int view, int component, std::size_t count, int type) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = component;
    accessor.count = count;
    accessor.type = type;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
  }
};

// The rows of the grid in pieces of about a quarter of a mebibyte, each from
// make(first row, rows, bytes).
template <typename Make>
output::Section Rows(int rows, std::size_t bytes_per_row, Make make) {
  // The last piece may be short: 10 rows in pieces of 4 start at 0, 4 and 8, and the last has 2
  // rows.
  const RowPieces pieces(rows, bytes_per_row);
  return {pieces.count, [pieces, rows, make](std::size_t piece, std::string& out) {
            const int first = pieces.First(piece);
            make(first, std::min(pieces.rows_per_piece, rows - first), out);
          }};
}

// The accessors of the vertices, and the views they read, in the buffer's order.
std::map<std::string, int> AddVertices(Buffer& buffer, const Surface& surface, bool colours,
                                       bool texture_coordinates) {
  // Each attribute has a tightly packed view of its own, 12 bytes a vertex for three floats and 8
  // for two, so each view's length and the next one's offset are multiples of four.
  const int n = surface.Size();
  const std::size_t vertices = MeshVertexCount(n);
  const std::size_t row = static_cast<std::size_t>(n);
  std::map<std::string, int> attributes;
  const int positions = buffer.AddAccessor(
      buffer.AddView(vertices * 12, TINYGLTF_TARGET_ARRAY_BUFFER,
                     Rows(n, row * 12,
                          [&surface](int first, int rows, std::string& out) {
                            AppendAll(out, MeshRows(surface, first, rows, MeshPositions).positions);
                          })),
      TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
  attributes["POSITION"] = positions;
  attributes["NORMAL"] = buffer.AddAccessor(
      buffer.AddView(vertices * 12, TINYGLTF_TARGET_ARRAY_BUFFER,
                     Rows(n, row * 12,
                          [&surface](int first, int rows, std::string& out) {
                            AppendAll(out, MeshRows(surface, first, rows, MeshNormals).normals);
                          })),
      TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
  if (colours) {
    const output::Section section =
        Rows(n, row * 12, [&surface](int first, int rows, std::string& out) {
          std::vector<std::array<float, 3>> linear;
          for (const auto& c : MeshRows(surface, first, rows, MeshColours).colours)
            linear.push_back({Linear(c[0]), Linear(c[1]), Linear(c[2])});
          AppendAll(out, linear);
        });
    attributes["COLOR_0"] =
        buffer.AddAccessor(buffer.AddView(vertices * 12, TINYGLTF_TARGET_ARRAY_BUFFER, section),
                           TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
  }
  if (texture_coordinates) {
    const output::Section section =
        Rows(n, row * 8, [&surface](int first, int rows, std::string& out) {
          AppendAll(out,
                    MeshRows(surface, first, rows, MeshTextureCoordinates).texture_coordinates);
        });
    attributes["TEXCOORD_0"] =
        buffer.AddAccessor(buffer.AddView(vertices * 8, TINYGLTF_TARGET_ARRAY_BUFFER, section),
                           TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC2);
  }
  // The corners of the box the vertices lie in, as their floats are.
  const double centre = (n - 1) / 2.0, spacing = surface.ground().spacing;
  // glTF requires the bounds of POSITION. The extremes are found in unscaled heights and then
  // scaled and rounded by the same expressions as in MeshRows, so they equal the stored floats
  // exactly. This relies on a height scale that is not negative, which would swap low and high.
  float low = surface.At(0, 0), high = low;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      low = std::min(low, surface.At(x, z));
      high = std::max(high, surface.At(x, z));
    }
  }
  const float near_edge = static_cast<float>((0 - centre) * spacing),
              far_edge = static_cast<float>((n - 1 - centre) * spacing);
  const std::array<float, 3> corners[2] = {
      {near_edge, static_cast<float>(low * surface.ground().height_scale), near_edge},
      {far_edge, static_cast<float>(high * surface.ground().height_scale), far_edge}};
  tinygltf::Accessor& accessor = buffer.model.accessors[static_cast<std::size_t>(positions)];
  accessor.minValues.assign(corners[0].begin(), corners[0].end());
  accessor.maxValues.assign(corners[1].begin(), corners[1].end());
  return attributes;
}

// The triangles, two a grid square, as 16-bit indices where they fit.
int AddIndices(Buffer& buffer, int n) {
  // The width is chosen once for the whole view: 129 x 129 vertices are 16641 and take two bytes
  // an index, 257 x 257 are 66049 and take four.
  const bool wide = MeshVertexCount(n) > 65536;
  const std::size_t size = wide ? 4 : 2;
  const std::size_t count = 3 * MeshTriangleCount(n);
  const output::Section section = Rows(
      n - 1, static_cast<std::size_t>(n - 1) * 6 * size,
      [n, wide](int first, int rows, std::string& out) {
        // Each square is split along the same diagonal, and its corners run counter-clockwise seen
        // from above, so the front faces point up. With n = 3 the first square gives 0, 3, 1 and
        // 1, 3, 4.
        std::vector<uint32_t> indices;
        for (int z = first; z < first + rows; ++z) {
          for (int x = 0; x + 1 < n; ++x) {
            const auto v = static_cast<uint32_t>(n * z + x), near = v + static_cast<uint32_t>(n);
            indices.insert(indices.end(), {v, near, v + 1, v + 1, near, near + 1});
          }
        }
        if (wide) return AppendAll(out, indices);
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        AppendAll(out, narrow);
      });
  return buffer.AddAccessor(
      buffer.AddView(count * size, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, section),
      wide ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, count,
      TINYGLTF_TYPE_SCALAR);
}

// The material, with the texture as its base colour when there is one.
void AddMaterial(Buffer& buffer, const std::optional<MeshTexture>& texture, bool binary,
                 tinygltf::Image& image) {
  // The material is added with or without a texture, because the primitive refers to material 0.
  // The image is filled in for Json to write, not put in the model.
  tinygltf::Model& model = buffer.model;
  tinygltf::Material material;
  material.name = "landscape";
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  if (texture) {
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    tinygltf::Sampler sampler;
    // Clamping keeps filtering at one edge from blending in the texture's opposite edge.
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    model.samplers.push_back(sampler);
    tinygltf::Texture gltf_texture;
    gltf_texture.source = 0;
    gltf_texture.sampler = 0;
    model.textures.push_back(gltf_texture);
    image.name = "landscape";
    if (binary) {
      image.mimeType = "image/png";
      // The PNG's view comes last, so its length, which may be odd, shifts no other view. The
      // section keeps a pointer, not a copy, so the texture must live until the buffer is written.
      const std::string* png = &texture->png;
      image.bufferView =
          buffer.AddView(png->size(), 0, {1, [png](std::size_t, std::string& out) { out = *png; }});
    } else {
      image.uri = texture->uri;
    }
  }
  model.materials.push_back(material);
}

// There is one mesh, node, scene and material, so each reference between them is index 0.
void AddScene(tinygltf::Model& model, std::map<std::string, int> attributes, int indices) {
  tinygltf::Primitive primitive;
  primitive.attributes = std::move(attributes);
  primitive.indices = indices;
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
}

constexpr char DataUri[] = "data:application/octet-stream;base64,";

// The JSON as tinygltf writes it for the model with its buffer: a .gltf's
// buffer URI the data URI's header alone, its data to follow.
std::string Json(const Buffer& buffer, const tinygltf::Image& image, bool binary) {
  // The model has no buffers entry, as the bytes do not exist yet. The buffer and the image are
  // therefore serialized by hand and added to the document.
  JsonDocument document;
  tinygltf::SerializeGltfModel(&buffer.model, document);
  json buffers, gltf_buffer;
  tinygltf::SerializeNumberProperty("byteLength", buffer.size, gltf_buffer);
  if (!binary) tinygltf::SerializeStringProperty("uri", DataUri, gltf_buffer);
  tinygltf::JsonPushBack(buffers, std::move(gltf_buffer));
  tinygltf::JsonAddMember(document, "buffers", std::move(buffers));
  if (!buffer.model.textures.empty()) {
    json images, gltf_image;
    tinygltf::SerializeGltfImage(image, image.uri, gltf_image);
    tinygltf::JsonPushBack(images, std::move(gltf_image));
    tinygltf::JsonAddMember(document, "images", std::move(images));
  }
  return tinygltf::JsonToString(document, binary ? -1 : 2);
}

// Bytes on to another sink as base64, as a data URI holds them.
class Base64Sink : public output::ByteSink {
 public:
  explicit Base64Sink(output::ByteSink& sink) : sink_(sink) {}

  // Pieces need not be multiples of three bytes, so up to two are held between calls. A write of 4
  // bytes gives one group and holds 1; a following 5 fill that group with 2 and make another of 3,
  // leaving none.
  bool Write(std::string_view bytes) override {
    std::string text;
    text.reserve((bytes.size() + 5) / 3 * 4);
    while (held_count_ > 0 && held_count_ < 3 && !bytes.empty()) {
      held_[held_count_++] = static_cast<uint8_t>(bytes.front());
      bytes.remove_prefix(1);
    }
    if (held_count_ == 3) Encode(text, 3);
    for (; bytes.size() >= 3; bytes.remove_prefix(3)) {
      std::memcpy(held_, bytes.data(), 3);
      Encode(text, 3);
    }
    // At most two bytes are left here, and only when none are held: if the held group is still
    // short, the first loop has used up the input.
    for (const char c : bytes) held_[held_count_++] = static_cast<uint8_t>(c);
    return sink_.Write(text);
  }

  // The last one or two bytes, with the padding.
  bool Finish() {
    // To be called once, after the last Write: padding is valid only at the end of the text.
    std::string text;
    if (held_count_ > 0) Encode(text, held_count_);
    return sink_.Write(text);
  }

 private:
  // Turns three bytes into four characters of six bits, and empties the held group. A count of 1
  // or 2 gives count + 1 characters and then '=': the single byte 0x4D becomes "TQ==". The unused
  // bytes are zeroed first, or bits of the previous group would show in the last character.
  void Encode(std::string& out, int count) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (count < 3) std::fill(held_ + count, held_ + 3, 0);
    const uint32_t v = uint32_t{held_[0]} << 16 | uint32_t{held_[1]} << 8 | held_[2];
    for (int i = 0; i < 4; ++i) out += i <= count ? Alphabet[(v >> (18 - 6 * i)) & 63] : '=';
    held_count_ = 0;
  }

  output::ByteSink& sink_;
  uint8_t held_[3] = {};
  int held_count_ = 0;
};

// Lowest byte first on any host: 2 becomes 02 00 00 00.
void Append32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The binary form: a header, the JSON chunk padded with spaces, the binary
// chunk padded with zeros, each to four bytes.
bool WriteGlb(output::ByteSink& sink, const Buffer& buffer, const std::string& json,
              unsigned threads) {
  // The outer remainder turns a padding of 4 into 0: 301 bytes need 3, 304 need none. Chunk
  // lengths include the padding, while the JSON's byteLength leaves it out.
  const std::size_t json_padding = (4 - json.size() % 4) % 4;
  const std::size_t bin_padding = (4 - buffer.size % 4) % 4;
  const std::size_t length = 12 + 8 + json.size() + json_padding + 8 + buffer.size + bin_padding;
  std::string head = "glTF";
  Append32(head, 2);
  Append32(head, static_cast<uint32_t>(length));
  Append32(head, static_cast<uint32_t>(json.size() + json_padding));
  Append32(head, 0x4E4F534A);  // JSON
  head += json;
  head.append(json_padding, ' ');
  Append32(head, static_cast<uint32_t>(buffer.size + bin_padding));
  Append32(head, 0x004E4942);  // BIN
  // The parts go out in file order, and the first failed write stops the rest.
  return sink.Write(head) && output::WriteSections(sink, buffer.sections, threads) &&
         sink.Write(std::string(bin_padding, '\0'));
}

bool WriteEmbedded(output::ByteSink& sink, const Buffer& buffer, const std::string& json,
                   unsigned threads) {
  // Finds the place just after the URI's comma, where its closing quote stands, and splits the
  // JSON there. This needs the JSON made for the text form, the only one with that URI. The
  // array's size counts its terminating zero, hence the 1 taken off.
  const std::size_t data = json.find(std::string(DataUri) + '"') + sizeof DataUri - 1;
  Base64Sink base64(sink);
  return sink.Write(std::string_view(json).substr(0, data)) &&
         output::WriteSections(base64, buffer.sections, threads) && base64.Finish() &&
         sink.Write(std::string_view(json).substr(data)) && sink.Write("\n");
}

}  // namespace

bool WriteGltf(output::ByteSink& sink, const Surface& surface, bool binary,
               const MeshOptions& options, unsigned threads) {
  // The order of the calls sets the order of the buffer: vertices, indices, then the PNG if it is
  // embedded.
  Buffer buffer;
  buffer.model.asset.version = "2.0";
  buffer.model.asset.generator = "Ombrith";
  const bool colours = !options.texture;
  // Texture coordinates no material used would be an object the validator
  // reports unused.
  std::map<std::string, int> attributes =
      AddVertices(buffer, surface, colours, options.texture.has_value());
  const int indices = AddIndices(buffer, surface.Size());
  tinygltf::Image image;
  AddMaterial(buffer, options.texture, binary, image);
  AddScene(buffer.model, std::move(attributes), indices);
  const std::string json = Json(buffer, image, binary);
  return binary ? WriteGlb(sink, buffer, json, threads)
                : WriteEmbedded(sink, buffer, json, threads);
}

}  // namespace app
