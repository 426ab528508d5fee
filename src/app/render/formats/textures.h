// The landscape seen from above as images of its grid, one texel a point,
// row 0 the far side and column 0 the left, as the height maps lie: the
// colours of the ground and the sea (a texture for the mesh, whose texture
// coordinates fit it), and the normals of the surface.
#pragma once

#include <cmath>
#include <cstdint>

#include "app/render/model/landscape.h"
#include "output/files.h"

namespace app {

// An RGB PNG of size x size texels, each in the colour the picture gives the
// ground or the sea at that height, as the mesh's vertices have it. False
// when the sink takes no more.
bool WriteTexture(output::ByteSink& sink, const Landscape& landscape, unsigned threads = 0);

// An RGB PNG of the mesh's normals, in OpenGL's convention (Blender's,
// Godot's and Unity's): red the normal's part to the right (+X), green its
// part toward the far side (up the image), blue its part up out of the
// ground, each -1..1 as 0..255 to the nearest.
bool WriteNormalMap(output::ByteSink& sink, const Landscape& landscape, const Ground& ground,
                    unsigned threads = 0);

// A normal component's texel value.
inline uint8_t NormalTexel(float component) {
  return static_cast<uint8_t>(std::lround((component + 1.0) * 127.5));
}

}  // namespace app
