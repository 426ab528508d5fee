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
};
LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape);

// Writes them; false when one cannot be written, with error the one line that says so.
bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape,
                         const LandscapeFiles& files, std::string& error);

// {n} as the generation, {seed} as the seed before it in 8 hex digits.
std::string ExpandFileName(const std::string& name, const Landscape& landscape);
bool HasFileNameField(const std::string& name);

// Writes contents to path, or sets error to the line that says why it cannot.
bool WriteRenderFile(const std::string& path, const std::string& contents, std::string& error);

}  // namespace app
