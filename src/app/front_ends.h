// Starting the window and terminal front ends, which live in modules of their
// own beside the binary (ombrith-window.so, ombrith-terminal.so), so that
// nothing of SDL, ncurses or chafa is loaded unless one of them is used.
#pragma once

#include <string>

#include "hosts/common/front_end.h"

namespace app {

// Loads the module of the named front end ("window" or "terminal") and starts
// it. A module that is missing, or that cannot be loaded, counts as
// NotInstalled, with a line saying so and where it was looked for.
hosts::FrontEndStart StartFrontEnd(const std::string& name, const hosts::FrontEndOptions& options);

// The folders searched for the modules, for the user: "A or B".
std::string ModuleFoldersText();

}  // namespace app
