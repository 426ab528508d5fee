// Where a write to a name lands once symbolic links are followed: a file
// (which need not exist yet), or one of this process's own descriptors
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N).
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace output {

struct Target {
  std::string path;  // the final name
  bool exists = false;
  struct stat status {};  // when it exists
  std::optional<int> descriptor;
};

// False with errno set when the name cannot be followed (a loop of links, a
// folder on the way that cannot be read).
bool Resolve(const std::string& path, Target& target);

// The folder a name is in: "." for a bare name.
std::string DirectoryOf(const std::string& path);

}  // namespace output
