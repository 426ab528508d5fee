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

}  // namespace testing_support
