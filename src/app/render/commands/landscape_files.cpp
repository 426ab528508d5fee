/*
 * Turns one finished landscape into the files asked for: picture, height maps, texture, normal map
 * and mesh. FilesOf fills in the names first, and WriteLandscapeFiles then writes in a fixed order
 * and stops at the first failure, which leaves one line in error. Contents already whole in memory
 * go through WriteRenderFile, while those made piece by piece go through WriteMade. The texture
 * comes before the mesh because a .glb carries the same PNG bytes.
 */
#include "app/render/commands/landscape_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/render/formats/heightmap.h"
#include "app/render/formats/mesh.h"
#include "app/render/formats/textures.h"
#include "app/render/model/settings_chunk.h"
#include "output/files.h"
#include "output/frame_png.h"

namespace app {
namespace {

// Writes path as write makes it, or sets error to the line that says why it
// cannot: the file's own failure, or fault when the sink took everything it
// was given. errno stays as the failure left it.
bool WriteMade(const std::string& path, const std::function<bool(output::ByteSink&)>& write,
               const std::string& fault, std::string& error) {
  // The three steps run in order and stop at the first that fails, so Commit is reached only after
  // write has succeeded; every other way out ends in Abandon.
  output::FileStream file;
  std::string reason;
  if (file.Open(path, reason) && write(file) && file.Commit(reason)) return true;
  // Taken before anything else, since building the message and abandoning the file may both change
  // errno.
  const int saved = errno;
  // reason is still empty when write is what failed. The stream's own error is asked first, and
  // fault is blamed only if the stream has none.
  if (reason.empty()) reason = file.Error();
  if (reason.empty()) reason = output::Printable(path) + ": " + fault;
  file.Abandon();
  error = "ombrith render: cannot write " + reason;
  errno = saved;
  return false;
}

// What the mesh carries: texture coordinates when there is a texture or a
// normal map for them to place, and a glTF's texture.
MeshOptions MeshOptionsOf(const LandscapeFiles& files, const std::string* texture_png) {
  // files.mesh must be set, as it is read without a test; WriteTextureAndMesh returns before this
  // when there is no mesh.
  MeshOptions mesh;
  mesh.texture_coordinates = files.texture.has_value() || files.normal_map.has_value();
  const std::string extension = output::FileExtension(*files.mesh);
  // Other mesh kinds still get texture coordinates when there is a texture, but no reference to
  // it.
  if (files.texture && (extension == ".glb" || extension == ".gltf")) {
    mesh.texture.emplace();
    // The bytes are passed for a .glb only; a .gltf gets null here and has just the URI to find
    // its texture by.
    if (texture_png != nullptr) mesh.texture->png = *texture_png;
    mesh.texture->uri = TextureUri(*files.mesh, *files.texture);
  }
  return mesh;
}

// The texture, and the mesh that may take it: a .glb holds the texture's
// bytes, which are made once for both.
bool WriteTextureAndMesh(const Landscape& landscape, const Ground& ground,
                         const LandscapeFiles& files, unsigned threads, std::string& error) {
  const bool embedded = files.texture && files.mesh && output::FileExtension(*files.mesh) == ".glb";
  output::StringSink texture_png;
  // With a .glb the texture is compressed once into memory, written to its own file from there and
  // handed to the mesh below. Otherwise it streams straight to its file and texture_png stays
  // empty.
  if (embedded) {
    if (!WriteTexture(texture_png, landscape, threads)) {
      error = "ombrith render: cannot write " + output::Printable(*files.texture) +
              ": the compressor failed";
      return false;
    }
    if (!WriteRenderFile(*files.texture, texture_png.contents, error)) return false;
  } else if (files.texture &&
             !WriteMade(
                 *files.texture,
                 [&](output::ByteSink& sink) { return WriteTexture(sink, landscape, threads); },
                 "the compressor failed", error)) {
    return false;
  }
  if (files.normal_map &&
      !WriteMade(
          *files.normal_map,
          [&](output::ByteSink& sink) { return WriteNormalMap(sink, landscape, ground, threads); },
          "the compressor failed", error)) {
    return false;
  }
  if (!files.mesh) return true;
  const MeshOptions mesh = MeshOptionsOf(files, embedded ? &texture_png.contents : nullptr);
  return WriteMade(
      *files.mesh,
      [&](output::ByteSink& sink) {
        return WriteMesh(sink, output::FileExtension(*files.mesh), landscape, ground, mesh,
                         threads);
      },
      "the glTF writer failed", error);
}

}  // namespace

bool WriteRenderFile(const std::string& path, const std::string& contents, std::string& error) {
  std::string reason;
  if (output::WriteOutputFile(path, contents, reason)) return true;
  error = "ombrith render: cannot write " + reason;
  return false;
}

// One pass from left to right, so text put in for a field is not searched again. With generation
// 12 and seed 0x1A2B, "a{n}_{seed}.png" gives "a12_00001A2B.png". An unfinished field such as "{n"
// matches neither test and is copied as it stands.
std::string ExpandFileName(const std::string& name, const Landscape& landscape) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 3, "{n}") == 0) {
      out += std::to_string(landscape.Generation());
      i += 3;
    } else if (name.compare(i, 6, "{seed}") == 0) {
      // Eight digits and the terminating null.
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

std::string TextureUri(const std::string& mesh, const std::string& texture) {
  namespace fs = std::filesystem;
  // Both paths are made absolute, so that names given relative to the working directory can be
  // compared, and are then worked on as text, without following links. For mesh "out/a.gltf" and
  // texture "tex/b c.png" the relative path is "../tex/b c.png", and the URI "../tex/b%20c.png".
  const fs::path folder = fs::absolute(fs::path(mesh)).parent_path().lexically_normal();
  const fs::path relative =
      fs::absolute(fs::path(texture)).lexically_normal().lexically_relative(folder);
  // A URI's path: its own characters as they are, every other byte escaped.
  std::string uri;
  for (const char c : relative.generic_string()) {
    // Unsigned because isalnum is undefined for negative values other than EOF, and a negative
    // char would print as more than two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape) {
  LandscapeFiles files;
  // A file not asked for stays nullopt, which is how the writers know to skip it.
  const auto expand = [&landscape](const std::optional<std::string>& name) {
    return name ? std::optional(ExpandFileName(*name, landscape)) : std::nullopt;
  };
  files.out = expand(options.out);
  for (const std::string& name : options.heightmaps)
    files.heightmaps.push_back(ExpandFileName(name, landscape));
  files.mesh = expand(options.mesh);
  files.texture = expand(options.texture);
  files.normal_map = expand(options.normal_map);
  return files;
}

// Files written before a failure are not removed here. ground is computed once, so that height
// maps, normal map and mesh share one scale.
bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape,
                         const LandscapeFiles& files, std::string& error, unsigned threads) {
  const Ground ground = options.GroundOf();
  if (files.out) {
    const std::string png = output::EncodeFramePng(
        landscape.frame.data(), landscape.frame_width, landscape.frame_height,
        landscape.palette.data(), options.scale, options.aspect,
        output::PictureText(SettingsText(landscape.settings)));
    if (!WriteRenderFile(*files.out, png, error)) return false;
  }
  for (const std::string& path : files.heightmaps) {
    const auto write = [&](output::ByteSink& sink) {
      return WriteHeightMap(sink, output::FileExtension(path), landscape, ground, threads);
    };
    if (!WriteMade(path, write, "the compressor failed", error)) return false;
  }
  return WriteTextureAndMesh(landscape, ground, files, threads, error);
}

}  // namespace app
