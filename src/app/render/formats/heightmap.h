// The height map as files for other tools and engines, and the numbers an
// import needs: every 16-bit file holds (h + 63) x 520 for a height h of
// -63..63, row 0 the picture's far side, column 0 its left.
#pragma once

#include <string>

#include "app/render/model/landscape.h"

namespace app {

inline constexpr int HeightValueStep = 520;  // heights -63..63 spread over 0..65520, exactly

// The file for one of HeightMapExtensions; .json is the statistics
// and import numbers of StatsJson, on one line.
std::string HeightMapFile(const std::string& extension, const Landscape& landscape,
                          const Ground& ground);

// Seeds, height range, clamped and land counts, and what an engine import
// needs, as one JSON object on one line.
std::string StatsJson(const Landscape& landscape, const Ground& ground);

}  // namespace app
