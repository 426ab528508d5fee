// What `ombrith render` is asked to do: the landscape's settings, the files
// to write, and how many landscapes on how many workers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/render/model/landscape.h"
#include "app/render/model/settings.h"

namespace app {

struct RenderOptions {
  RenderSettings settings;
  std::optional<std::string> out;  // the picture, PNG; "-" is standard output
  uint32_t scale = 1;
  bool aspect = false;
  std::vector<std::string>
      heightmaps;                   // each one of HeightMapExtensions (render/formats/file_kinds.h)
  std::optional<std::string> mesh;  // one of MeshExtensions (likewise)
  std::optional<std::string> texture;     // the colours seen from above, PNG
  std::optional<std::string> normal_map;  // the normals seen from above, PNG
  double spacing = 30.0;                  // metres between neighbouring grid points
  double height_scale = 10.0;             // metres a step of height
  bool stats = false;
  uint32_t count = 1;               // landscapes in a batch, the generations-th on
  uint32_t jobs = 0;                // worker processes of a batch; 0 for one a processor
  std::optional<std::string> from;  // a picture whose settings are taken
  // Settings given on the command line, which win over those --from reads.
  bool seed_given = false, roughness_given = false, generations_given = false, views_given = false,
       edges_given = false, skirts_given = false, size_given = false, spacing_given = false;

  Ground GroundOf() const { return {spacing, height_scale}; }
};

}  // namespace app
