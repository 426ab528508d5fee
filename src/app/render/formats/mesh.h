// The height map as a mesh: size x size vertices, two triangles a grid
// square, in metres. It is oriented as the picture shows the landscape: the
// picture's left at -X, its far side away from a viewer who looks at the
// model from the front (-Z in glTF and OBJ, whose up is +Y; +Y in STL, whose
// up is +Z, as 3D printing has it). The centre of the map is at the origin,
// sea level at height 0. Water is not flattened: the mesh is the ground,
// under the sea too, so an engine's own water plane at height 0 shows the
// coasts of the picture; the vertex colours are the picture's, water colours
// at and below sea level. Files are written as they are made: a mesh of the
// finest grid is far larger than the memory it may take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/render/formats/surface.h"
#include "app/render/model/landscape.h"
#include "output/files.h"

namespace app {

inline std::size_t MeshVertexCount(int size) {
  return static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
}
inline std::size_t MeshTriangleCount(int size) { return 2 * MeshVertexCount(size - 1); }

// The texture a glTF's material takes as its base colour: the PNG file's
// bytes, which a .glb holds, and the relative URI a .gltf finds it at.
struct MeshTexture {
  std::string png;
  std::string uri;
};

struct MeshOptions {
  // Each vertex's place on an image of the grid seen from above, the
  // texture or the normal map (texel centres: u = (x + 0.5) / size,
  // v = (z + 0.5) / size, v from the far side, as glTF has it; OBJ's v runs
  // the other way): for OBJ. glTF has them with its texture.
  bool texture_coordinates = false;
  std::optional<MeshTexture> texture;  // glTF only
};

// The grid (or some of its rows) in glTF's frame (+Y up, the far side at
// -Z): vertex size z + x for the point (x, z), its colour as 8-bit sRGB, and
// the triangles as counter-clockwise index triples seen from above.
struct Mesh {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;
  std::vector<std::array<uint8_t, 3>> colours;
  std::vector<std::array<float, 2>> texture_coordinates;  // when asked for
  std::vector<std::array<uint32_t, 3>> triangles;
};
Mesh BuildMesh(const Landscape& landscape, const Ground& ground, bool texture_coordinates = false);

// What of the vertices MeshRows makes, any of them together: a file that
// lays out each kind apart asks for only the one it writes.
enum MeshPart : unsigned {
  MeshPositions = 1,
  MeshNormals = 2,
  MeshColours = 4,
  MeshTextureCoordinates = 8,
};

// The vertices of rows z of [first, first + count), no triangles: of the
// parts asked for, the others left empty.
Mesh MeshRows(const Surface& surface, int first, int count, unsigned parts);

// The file for one of MeshExtensions, written to sink as it is made on
// threads (0 for one a processor); false when the sink takes no more.
bool WriteMesh(output::ByteSink& sink, const std::string& extension, const Landscape& landscape,
               const Ground& ground, const MeshOptions& options = {}, unsigned threads = 0);

// The same file whole.
std::string MeshFile(const std::string& extension, const Landscape& landscape, const Ground& ground,
                     const MeshOptions& options = {});

}  // namespace app
