// `ombrith render`: the program's own terrain and drawing, run headless, with
// the landscape written to files instead of shown.
#pragma once

#include "app/render/commands/options.h"

namespace app {

// Returns the exit status: 0 done, 1 a file could not be written, 2 a usage
// error, 130 a batch stopped by Ctrl+C.
int RunRender(RenderOptions options);

}  // namespace app
