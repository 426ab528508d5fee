/*
 * Tells a file's kind from its extension alone, without opening it; extensions are compared
 * exactly, so upper case matches only if hosts::FileExtension gives it in lower case.
 */
#include "app/file_names.h"

#include <algorithm>
#include <iterator>

#include "hosts/common/output_file.h"

namespace app {

bool IsPictureFile(const std::string& path) {
  const std::string extension = hosts::FileExtension(path);
  return extension.empty() || extension == ".png";
}

bool IsHeightMapFile(const std::string& path) {
  const std::string extension = hosts::FileExtension(path);
  return std::find(std::begin(HeightMapExtensions), std::end(HeightMapExtensions), extension) != std::end(HeightMapExtensions);
}

}  // namespace app
