#pragma once

#include "app/command_line.h"

namespace app {

// Runs the program on the chosen front end; returns the process's exit status.
int RunProgram(const RunOptions& options);

}  // namespace app
