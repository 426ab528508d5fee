// The kinds of file the command line takes, told by their names.
#pragma once

#include <string>

namespace app {

// A picture goes to a name with no extension (a device, say) or with .png.
bool IsPictureFile(const std::string& path);

// The height-map formats, by the extension of the file's name.
inline constexpr const char* HeightMapExtensions[] = {".csv", ".png", ".pgm", ".r16"};
bool IsHeightMapFile(const std::string& path);

}  // namespace app
