// The completion data (--completion-data), for tools that complete or
// document the command line: one line for each option, "option", the
// command, the option's name, and what its value is; "command" lines name
// the subcommands. Fields are separated by tabs.
#pragma once

#include <string>
#include <vector>

namespace app {

struct CompletionOption {
  std::string command;  // "ombrith", "ombrith render"
  std::string name;     // "--seed"
  // Names separated by '|' for a fixed set, FILE for a file name, another
  // word in capitals (or a range such as 1..8) for anything else, nothing
  // for a flag.
  std::string value;
};

// program: the program's name; subcommands: its subcommands' names.
std::string CompletionData(const std::string& program, const std::vector<std::string>& subcommands,
                           const std::vector<CompletionOption>& options);

}  // namespace app
