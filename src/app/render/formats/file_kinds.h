// The kinds of file the command line takes, told by their names.
#pragma once

#include <string>

namespace app {

// A picture goes to a name with no extension (a device, say) or with .png.
bool IsPictureFile(const std::string& path);

// The texture and the normal map are PNG files, named so.
bool IsPngFile(const std::string& path);

// The height-map formats, by the extension of the file's name; .json is the
// statistics with the numbers an engine import needs.
inline constexpr const char* HeightMapExtensions[] = {".csv", ".png", ".pgm", ".r16", ".json"};
bool IsHeightMapFile(const std::string& path);

// The mesh formats.
inline constexpr const char* MeshExtensions[] = {".glb", ".gltf", ".obj", ".stl"};
bool IsMeshFile(const std::string& path);

}  // namespace app
