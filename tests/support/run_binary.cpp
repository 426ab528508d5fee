/*
 * Starts a binary as a child process through Run, with arguments and with input given as text, as
 * a file or by a shell script, and returns its result. It also counts matches in output.
 */
#include "support/run_binary.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

std::string OmbrithBinary() {
  if (const char* path = std::getenv("OMBRITH_BINARY")) return path;
  // Run by hand: the binary of the same build, one folder up from the tests.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "ombrith")
      .string();
}

namespace {

std::vector<std::string> Command(const std::string& binary, const std::vector<std::string>& args) {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

ProcessResult RunOmbrith(const std::vector<std::string>& args) {
  return RunBinary(OmbrithBinary(), args);
}

ProcessResult RunOmbrithWithInput(const std::vector<std::string>& args, const std::string& input) {
  SpawnOptions options;
  options.input = input;
  return Run(Command(OmbrithBinary(), args), options);
}

ProcessResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& input_path) {
  SpawnOptions options;
  options.input_path = input_path;
  return Run(Command(binary, args), options);
}

ProcessResult RunScript(const TempDir& folder, const std::string& script) {
  // A failed cd ends the script with 99 before its own commands run. until_true sleeps 0.05 s
  // after each failed try and gives up on the 401st, so 400 sleeps make the 20 s. Its counter i is
  // shared with the script.
  const std::string prelude = "cd '" + folder.path() + "' || exit 99; OMBRITH='" + OmbrithBinary() +
                              "'; until_true() { i=0; until eval \"$1\"; do i=$((i+1)); "
                              "[ $i -gt 400 ] && return 1; sleep 0.05; done; }; ";
  return RunBinary("/bin/sh", {"-c", prelude + script});
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes after each whole match, so overlaps are not counted: "aa" stands once in
  // "aaa". what must not be empty, or the search would never move on.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

}  // namespace testing_support
