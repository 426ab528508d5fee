// The program entry: the layers come up in order, the two start-up checks,
// the program's defaults, the interactive run, and the way back to DOS.
#pragma once

#include "platform/exit_status.h"
#include "platform/machine.h"

namespace driver {

// Runs the program on the machine as it stands and returns its exit status
// (platform::ExitOk, or platform::ExitStartupFailed).
int RunOmbrith();

// The first step of the start-up: the run time (and with it the coprocessor
// kind), the console, the text user interface, the VGA access layer. For
// `render` and the benchmarks, which draw without running the program.
void StartLayers();

// The program as it stands when Display can first run, without the run
// itself: the layers up, the picture buffer obtained, the palette built.
void PrepareForDrawing();

// Powers this thread's machine on with these settings and loads the program
// afresh: every layer's state record as its definition gives it, what a
// fresh start of the program finds. Attach the thread's host first (the
// power-on sets the video mode, which the host sees). Called before each run
// in one process, and by each thread that runs a program of its own.
void PowerOn(const platform::MachineSettings& settings = {});

}  // namespace driver
