// Reads a PNG back with libpng, a reader that is not the program's own
// writer, for tests and the page's reference tool.
#pragma once

#include <optional>
#include <string>

#include "output/png_file.h"

namespace testing_support {

// nullopt when it is not a PNG of a kind the program writes, or is cut short
// or corrupt (a checksum that does not match, data that does not decode,
// more pixels than its data could hold); why, in *why when asked. libpng says
// nothing on standard error.
std::optional<output::PngImage> DecodePng(const std::string& bytes, std::string* why = nullptr);

}  // namespace testing_support
