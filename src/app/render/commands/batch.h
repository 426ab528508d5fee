// Many landscapes in one run: --count of them from the --generations-th on,
// on --jobs worker processes (each with a machine and a program of its own,
// all forked from this one, so none starts afresh), each landscape's files
// exactly those a render of that generation alone writes.
#pragma once

#include <optional>
#include <string>

#include "app/render/commands/options.h"

namespace app {

// What makes a batch of these options impossible, in one line (without the
// command's name), or nullopt.
std::optional<std::string> BatchUsageError(const RenderOptions& options);

// Runs the batch under the render's stop signals. Returns the exit status: 0
// done, 1 a file could not be written (or a landscape could not be made),
// 128 + the signal when a stop signal stopped it: the files of the
// landscapes finished by then are there, whole, with their statistics
// lines; no other file is, nor a temporary.
int RunBatch(const RenderOptions& options);

}  // namespace app
