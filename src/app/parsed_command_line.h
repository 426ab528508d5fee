// What the command line asks for: which command, and its options; or the
// status to end with, when help, the version or an error has been printed.
#pragma once

#include <cstdint>
#include <set>
#include <string>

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
  std::set<std::string> given;  // the options given, by name ("--scale")
};

}  // namespace app
