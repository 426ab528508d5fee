// Runs the built `ombrith` binary as a user would, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

// The binary named by OMBRITH_BINARY (set by CTest), else the one of the
// build the test program belongs to.
std::string OmbrithBinary();

ProcessResult RunOmbrith(const std::vector<std::string>& args);
// The same with input on its standard input, as from a pipe or a redirection.
ProcessResult RunOmbrithWithInput(const std::vector<std::string>& args, const std::string& input);

// Runs the given binary, standard input from the file named (/dev/null unless told).
ProcessResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& input_path = "/dev/null");

// A script of /bin/sh run in a folder as a user would type it there, with
// $OMBRITH the binary and `until_true CONDITION`, which waits up to 20 s for
// a condition to hold (false if it never does). A shell starts its
// background jobs with Ctrl+C ignored; `env --default-signal=INT` gives it
// back to a command that should see it.
ProcessResult RunScript(const TempDir& folder, const std::string& script);

// How many times what stands in text.
int Occurrences(const std::string& text, const std::string& what);

}  // namespace testing_support
