// Reads a PNG back with libpng, a reader that is not the program's own
// writer, for tests and the page's reference tool.
#pragma once

#include <optional>
#include <string>

#include "output/png_file.h"

namespace testing_support {

// nullopt when it is not a PNG of a kind the program writes.
std::optional<output::PngImage> DecodePng(const std::string& bytes);

}  // namespace testing_support
