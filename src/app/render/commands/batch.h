// Many landscapes in one run: --count of them from the --generations-th on,
// on --jobs worker processes (each with a machine and a program of its own,
// all forked from this one, so none starts afresh), each landscape's files
// exactly those a render of that generation alone writes.
#pragma once

#include "app/render/commands/options.h"

namespace app {

// Returns the exit status: 0 done, 1 a file could not be written, 2 a usage
// error, 130 stopped by Ctrl+C (the files of the landscapes finished by then
// are there, whole; no other is).
int RunBatch(const RenderOptions& options);

}  // namespace app
