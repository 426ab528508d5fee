// What the user may have meant by a name that is not there: the nearest of
// the names that are, when it is near enough to be a slip.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Edits (insertions, deletions, substitutions, swaps of neighbours) that
// turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The name nearest to what was typed, if it is near enough to be a slip:
// one edit in three letters (the leading dashes of an option not counted);
// empty when none is.
std::string Nearest(const std::string& typed, const std::vector<std::string>& names);

}  // namespace app
