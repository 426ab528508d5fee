// The midpoint-displacement generator: seven levels, spacing 64 down to 1.
// Every new point takes the average of its two or four neighbours plus a
// random displacement in proportion to the spacing and to Roughness, and
// every 100th point evaluated writes a progress mark through the console.
#pragma once

#include <cstdint>

namespace terrain {

// 0.5 (Smooth), 1.0 (Normal) or 2.0 (Rough); scales the displacements here
// and the skirt depth of the drawing.
extern float Roughness;

// Points evaluated in the current run; 66,555 when a run is over.
extern int32_t ProgressCount;

inline constexpr int32_t PointsPerRun = 66'555;
inline constexpr int32_t PointsPerMark = 100;
inline constexpr uint8_t ProgressMark = 177;  // the medium shade

// Expects a cleared map and a console set up for the marks; does not clamp.
void GenerateTerrain();

// Puts the terrain model back to what the program starts with (a flat map,
// seed 0, roughness 1.0), as loading the program afresh would.
void ResetTerrainState();

}  // namespace terrain
