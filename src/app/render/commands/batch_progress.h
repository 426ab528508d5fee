// The batch's progress on a terminal: one line on standard error, redrawn in
// place.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// "m:ss", or "h:mm:ss" from an hour on.
std::string Duration(double seconds);

// A bar, the count, the rate and the time left.
void ShowProgress(uint32_t done, uint32_t total, double seconds);

}  // namespace app
