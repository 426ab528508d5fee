// The command line: the program's options (the front end, the machine it
// emulates, the headless host's script and files) and those of `render`.
// The one place where options are declared: each with the name of its value
// as the help shows it, its check, and what its errors say.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/render/commands/options.h"
#include "app/run_program.h"

namespace app {

struct CommandLine {
  enum class Command : uint8_t {
    Program,  // run the program with `program`
    Render,   // `ombrith render` with `render`
    Done,     // help, the version or an error has been printed: end with `status`
  };
  Command command = Command::Done;
  int status = 0;
  RunOptions program;
  RenderOptions render;
};

// args: the arguments after the program's name. Help, the version and the
// completion data go to out, an error (one line) to err.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);

}  // namespace app
