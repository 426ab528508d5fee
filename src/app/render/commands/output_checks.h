// The outputs a render will write, checked before any landscape is made: no
// two into one place, and a batch's names telling its landscapes apart and
// naming files, not the batch's own descriptors.
#pragma once

#include <optional>
#include <string>

#include "app/render/commands/options.h"

namespace app {

// nullopt, or the one line (without the command's name) that says why the
// command cannot go on.
std::optional<std::string> CheckOutputs(const RenderOptions& options);

}  // namespace app
