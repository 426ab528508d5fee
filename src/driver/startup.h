// The program entry: the layers come up in order, the two start-up checks,
// the program's defaults, the interactive run, and the way back to DOS.
#pragma once

#include <array>

#include "platform/exit_status.h"
#include "textui/menu_bar.h"

namespace driver {

// The seven commands of the menu bar and the empty slot that ends them.
extern std::array<textui::MenuItemText, 8> MainMenu;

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

// Gives every module the state it has when the program is loaded: what a
// fresh start of the program finds. Called before each run in one process.
void LoadProgram();

}  // namespace driver
