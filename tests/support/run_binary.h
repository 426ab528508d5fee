// Runs the built `ombrith` binary as a user would, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + signal
  std::string out;
  std::string err;
};

// The binary named by OMBRITH_BINARY (set by CTest), else the one of the
// build the test program belongs to.
std::string OmbrithBinary();

ProcessResult RunOmbrith(const std::vector<std::string>& args);
// The same with input on its standard input, as from a pipe or a redirection.
ProcessResult RunOmbrithWithInput(const std::vector<std::string>& args, const std::string& input);

// Runs the given binary, standard input from the file named (/dev/null unless told).
ProcessResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& input_path = "/dev/null");

// A fresh temporary directory, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace testing_support
