// The height map as a mesh: 129 x 129 vertices, two triangles a grid square,
// in metres. It is oriented as the picture shows the landscape: the picture's
// left at -X, its far side away from a viewer who looks at the model from the
// front (-Z in glTF and OBJ, whose up is +Y; +Y in STL, whose up is +Z, as 3D
// printing has it). The centre of the map is at the origin, sea level at
// height 0. Water is not flattened: the mesh is the ground, under the sea too,
// so an engine's own water plane at height 0 shows the coasts of the picture;
// the vertex colours are the picture's, water colours at and below sea level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/model/landscape.h"

namespace app {

inline constexpr int MeshSide = terrain::MapSize;
inline constexpr int MeshVertices = MeshSide * MeshSide;
inline constexpr int MeshTriangles = 2 * (MeshSide - 1) * (MeshSide - 1);

// The grid in glTF's frame (+Y up, the far side at -Z): vertex 129 z + x for
// the map point (x, z), its colour as 8-bit sRGB, and the triangles as
// counter-clockwise index triples seen from above.
struct Mesh {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;
  std::vector<std::array<uint8_t, 3>> colours;
  std::vector<std::array<uint32_t, 3>> triangles;
};
Mesh BuildMesh(const Landscape& landscape, const Ground& ground);

// The file for one of MeshExtensions; empty when tinygltf fails.
std::string MeshFile(const std::string& extension, const Landscape& landscape,
                     const Ground& ground);

}  // namespace app
