// Throws argument vectors made of arbitrary bytes at the command line (the
// program's options and render's), and checks what a user is promised: a
// command to run and nothing said, help or the version on standard output,
// or one line of error with status 2 and nothing on standard output.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/broken.h"
#include "platform/exit_status.h"

using fuzzing::Broken;

// The bytes are the arguments, each ended by a NUL, as the kernel hands them over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);

  std::ostringstream out, err;
  const app::CommandLine line = app::ParseCommandLine(args, out, err);
  const std::string said = err.str();
  if (line.command != app::CommandLine::Command::Done) {
    if (!said.empty() || !out.str().empty())
      Broken("a command to run, with something said", said + out.str());
    return 0;
  }
  if (line.status == 0) {
    if (!said.empty()) Broken("help or the version with an error", said);
    if (out.str().empty()) Broken("help or the version with nothing shown", "");
    return 0;
  }
  if (line.status != platform::ExitUsage)
    Broken("an error with another status", std::to_string(line.status));
  if (!out.str().empty()) Broken("an error with something on standard output", out.str());
  if (said.empty() || said.back() != '\n' || said.find('\n') != said.size() - 1)
    Broken("an error not one line", said);
  if (said.rfind("ombrith", 0) != 0) Broken("an error not named for the program", said);
  return 0;
}
