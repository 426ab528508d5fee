// The midpoint-displacement generator: seven levels, spacing 64 down to 1.
// Every new point takes the average of its two or four neighbours plus a
// random displacement in proportion to the spacing and to Roughness, and
// every 100th point evaluated writes a progress mark through the console.
#pragma once

#include <cstdint>

namespace terrain {

// Roughness is 0.5 (Smooth), this (Normal, as the program starts) or 2.0 (Rough).
inline constexpr float NormalRoughness = 1.0f;

inline constexpr int32_t PointsPerRun = 66'555;
inline constexpr int32_t PointsPerMark = 100;
inline constexpr uint8_t ProgressMark = 177;  // the medium shade

// Expects a cleared map and a console set up for the marks; does not clamp.
void GenerateTerrain();

}  // namespace terrain
