// Text chunks put into a PNG file that another encoder made: the page's saved
// pictures are encoded by the browser, and carry the same text as every
// other picture Ombrith writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/png_file.h"

namespace output {

// png with a tEXt chunk for each entry of text right after its header chunk
// (IHDR), where Ombrith's own writer puts them, and the rest as it was.
// nullopt when png does not begin with a PNG's signature and a whole header.
std::optional<std::string> InsertPngText(std::string_view png, const PngText& text);

}  // namespace output
