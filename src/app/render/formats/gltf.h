// The mesh as glTF 2.0 through tinygltf: one buffer of positions, normals,
// vertex colours and indices, one primitive, one node, one scene.
#pragma once

#include <string>

#include "app/render/formats/mesh.h"

namespace app {

// A .glb when binary, else a .gltf with its buffer inside as a data URI;
// empty when tinygltf fails.
std::string GltfFile(const Mesh& mesh, bool binary);

}  // namespace app
