// The mesh as glTF 2.0: one buffer of positions, normals, vertex colours (or
// texture coordinates, or both) and indices, one primitive, one node, one
// scene. tinygltf lays out the JSON; the buffer is written as it is made.
#pragma once

#include "app/render/formats/mesh.h"
#include "app/render/formats/surface.h"
#include "output/files.h"

namespace app {

// A .glb when binary, else a .gltf with its buffer inside as a data URI.
// With a texture the material takes it as its base colour (the .glb holds
// the PNG file, the .gltf names it), the vertices have texture coordinates,
// and no colours, which glTF would multiply it by; without one, colours and
// no texture coordinates. Indices are 16-bit where they fit, else 32-bit.
// False when the sink takes no more.
bool WriteGltf(output::ByteSink& sink, const Surface& surface, bool binary,
               const MeshOptions& options, unsigned threads);

}  // namespace app
