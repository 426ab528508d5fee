// The height map as files for other tools and engines, and the numbers an
// import needs: every 16-bit file holds HeightValue(h), (h + 63) x 520, for
// a height h of -63..63, row 0 the picture's far side, column 0 its left, a
// row of size values for each of size depths.
#pragma once

#include <string>

#include "app/render/formats/surface.h"
#include "app/render/model/landscape.h"
#include "output/files.h"

namespace app {

// The file for one of HeightMapExtensions, written to sink as it is made,
// on threads (0 for one a processor); .json is the statistics and import
// numbers of StatsJson, on one line. False when the sink takes no more.
bool WriteHeightMap(output::ByteSink& sink, const std::string& extension,
                    const Landscape& landscape, const Ground& ground, unsigned threads = 0);

// The same file whole.
std::string HeightMapFile(const std::string& extension, const Landscape& landscape,
                          const Ground& ground);

// Seeds, height range, clamped and land counts, and what an engine import
// needs, as one JSON object on one line.
std::string StatsJson(const Landscape& landscape, const Ground& ground);

// The decimals of a height in the CSV of a finer grid: a 16-bit value is a
// 520th of a step of height, and to 3 decimals a height lies within 0.26 of
// a value of its own, so it reads back as the same value.
inline constexpr int CsvDecimals = 3;

}  // namespace app
