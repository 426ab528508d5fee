// The command line: the program's options (the front end, the machine it
// emulates, the headless host's script and files) and those of `render`,
// declared in program_command_line.cpp and render_command_line.cpp, each
// with the name of its value as the help shows it, its check, and what its
// errors say.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/parsed_command_line.h"

namespace app {

// args: the arguments after the program's name. Help, the version and the
// completion data go to out, an error (one line) to err.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);

}  // namespace app
