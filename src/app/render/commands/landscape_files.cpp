#include "app/render/commands/landscape_files.h"

#include <cstdio>

#include "app/render/formats/heightmap.h"
#include "app/render/formats/mesh.h"
#include "app/render/model/settings_chunk.h"
#include "output/files.h"
#include "output/frame_png.h"

namespace app {

bool WriteRenderFile(const std::string& path, const std::string& contents, std::string& error) {
  std::string reason;
  if (output::WriteOutputFile(path, contents, reason)) return true;
  error = "ombrith render: cannot write " + reason;
  return false;
}

std::string ExpandFileName(const std::string& name, const Landscape& landscape) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 3, "{n}") == 0) {
      out += std::to_string(landscape.Generation());
      i += 3;
    } else if (name.compare(i, 6, "{seed}") == 0) {
      char seed[9];
      std::snprintf(seed, sizeof seed, "%08X", landscape.seed_before);
      out += seed;
      i += 6;
    } else {
      out += name[i++];
    }
  }
  return out;
}

bool HasFileNameField(const std::string& name) {
  return name.find("{n}") != std::string::npos || name.find("{seed}") != std::string::npos;
}

LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape) {
  LandscapeFiles files;
  if (options.out) files.out = ExpandFileName(*options.out, landscape);
  for (const std::string& name : options.heightmaps)
    files.heightmaps.push_back(ExpandFileName(name, landscape));
  if (options.mesh) files.mesh = ExpandFileName(*options.mesh, landscape);
  return files;
}

bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape,
                         const LandscapeFiles& files, std::string& error) {
  const Ground ground = options.GroundOf();
  if (files.out) {
    const std::string png = output::EncodeFramePng(
        landscape.frame.data(), landscape.frame_width, landscape.frame_height,
        landscape.palette.data(), options.scale, options.aspect,
        output::PictureText(SettingsText(landscape.settings)));
    if (!WriteRenderFile(*files.out, png, error)) return false;
  }
  for (const std::string& path : files.heightmaps) {
    if (!WriteRenderFile(path, HeightMapFile(output::FileExtension(path), landscape, ground),
                         error))
      return false;
  }
  if (files.mesh) {
    const std::string mesh = MeshFile(output::FileExtension(*files.mesh), landscape, ground);
    if (mesh.empty()) {
      error = "ombrith render: cannot write " + *files.mesh + ": the glTF writer failed";
      return false;
    }
    if (!WriteRenderFile(*files.mesh, mesh, error)) return false;
  }
  return true;
}

}  // namespace app
