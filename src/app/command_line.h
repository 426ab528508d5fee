// The command line: the program's options (the front end, the machine it
// emulates, the headless host's script and files) and those of `render`,
// declared in program_command_line.cpp and render_command_line.cpp, each
// with the name of its value as the help shows it, its check, and what its
// errors say.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/parsed_command_line.h"
#include "app/settings_file.h"

namespace app {

// args: the arguments after the program's name. Help, the version and the
// completion data go to out, an error (one line) to err.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);

// The settings a file may hold, by the command line's names without dashes.
const std::vector<std::string>& SettingNames();

struct SettingsTaken {
  std::vector<LineComplaint> complaints;       // the lines left out, and why
  std::map<std::string, SettingLine> counted;  // by name, the line that counts
};

// A settings file's lines under the command line: each value checked as the
// command line checks its option's, and said wrong in the same words; the
// first good line of a name counts, and is taken into command_line.program
// unless the command line gave that choice itself. Of the window's size, a
// file's window-size counts over its scale, and either option on the
// command line over both.
SettingsTaken TakeSettings(const std::vector<SettingLine>& lines, CommandLine& command_line);

}  // namespace app
