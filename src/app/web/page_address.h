// The page's address and the program's settings: the values it takes
// (roughness and edges, in the words render uses, and the pace; the seed is
// read by the page itself) and the address the Link button gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/pc_pace.h"

namespace app {

// One of the address's values: its name and its text, as the address has it
// (decoded); nullopt where the address has no such value.
struct AddressValue {
  std::string_view name;
  std::optional<std::string> text;
};

// Sets RandomSeed's companions before the first Generate: roughness
// (smooth|normal|rough) the program's Roughness, edges (none|black|smart) its
// EdgeMode. A bad value leaves the program's own and adds a line saying so
// to ignored.
void ApplyAddress(const AddressValue& roughness, const AddressValue& edges,
                  std::vector<std::string>& ignored);

// pace (pc|instant, as --pace names them), or the PC's pace, which the window
// and the terminal keep by default too.
hosts::Pace PaceOf(const AddressValue& pace, std::vector<std::string>& ignored);

// "seed=0x0000BEEF&roughness=rough&edges=black": the landscape on the screen
// (its seed before its Generate, its roughness and the picture's edge mode),
// or before the first Generate the settings the next one would use.
std::string LinkQuery();

}  // namespace app
