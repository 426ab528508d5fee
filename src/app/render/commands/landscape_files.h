// The files of one landscape: their names, with {n} and {seed} filled in, and
// their contents, written whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/render/commands/options.h"
#include "app/render/model/landscape.h"

namespace app {

struct LandscapeFiles {
  std::optional<std::string> out;
  std::vector<std::string> heightmaps;
  std::optional<std::string> mesh;
  std::optional<std::string> texture;
  std::optional<std::string> normal_map;
};
LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape);

// Writes them, each as it is made, on threads (0 for one a processor);
// false when one cannot be written, with error the one line that says so.
bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape,
                         const LandscapeFiles& files, std::string& error, unsigned threads = 0);

// Where a .gltf at mesh finds the texture file: the path from the mesh's
// folder, as a relative URI.
std::string TextureUri(const std::string& mesh, const std::string& texture);

// {n} as the generation, {seed} as the seed before it in 8 hex digits.
std::string ExpandFileName(const std::string& name, const Landscape& landscape);
bool HasFileNameField(const std::string& name);

// Writes contents to path, or sets error to the line that says why it cannot.
bool WriteRenderFile(const std::string& path, const std::string& contents, std::string& error);

}  // namespace app
