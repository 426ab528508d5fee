/*
 * Sorts file names into pictures, PNGs, height maps and meshes by extension alone, without opening
 * the file. An empty extension counts as a picture and matches neither list.
 */
#include "app/render/formats/file_kinds.h"

#include <algorithm>
#include <iterator>

#include "output/files.h"

namespace app {

bool IsPictureFile(const std::string& path) {
  const std::string extension = output::FileExtension(path);
  return extension.empty() || extension == ".png";
}

bool IsPngFile(const std::string& path) { return output::FileExtension(path) == ".png"; }

namespace {

// N is deduced from the array, so a list can grow without a change here.
template <std::size_t N>
bool HasExtension(const std::string& path, const char* const (&extensions)[N]) {
  const std::string extension = output::FileExtension(path);
  return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

}  // namespace

bool IsHeightMapFile(const std::string& path) { return HasExtension(path, HeightMapExtensions); }

bool IsMeshFile(const std::string& path) { return HasExtension(path, MeshExtensions); }

}  // namespace app
