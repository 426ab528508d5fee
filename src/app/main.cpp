// ombrith: the program as it was, in a window, a terminal, or headless; and
// `ombrith render`, which draws a landscape into files.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program_settings.h"
#include "app/render/commands/render.h"
#include "app/run_program.h"
#include "app/settings_file.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLine command_line = app::ParseCommandLine(args, std::cout, std::cerr);
  switch (command_line.command) {
    case app::CommandLine::Command::Program:
      return app::RunProgram(app::WithSettings(
          command_line, app::SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
          std::cerr));
    case app::CommandLine::Command::Render: return app::RunRender(command_line.render);
    case app::CommandLine::Command::Done: break;
  }
  return command_line.status;
}
