// Files the program writes for its user: written to a temporary name beside
// the target and renamed into place, so a failed or interrupted run never
// leaves a half-written file. "-" means standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hosts {

// Returns false and sets error (one line naming the path and the reason) on failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);

}  // namespace hosts
