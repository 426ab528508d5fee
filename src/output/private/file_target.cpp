#include "output/private/file_target.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>

namespace output {
namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int MaxLinks = 40;

// A name for one of this process's own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N): the descriptor it names, which is written as it stands,
// at its own offset and in its own mode, as a shell's redirection set it up.
std::optional<int> OwnDescriptor(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> directory(
      ::realpath(DirectoryOf(path).c_str(), nullptr), &std::free);
  if (!directory || std::string(directory.get()) != "/proc/" + std::to_string(::getpid()) + "/fd")
    return std::nullopt;
  const std::string name = path.substr(path.rfind('/') + 1);
  int fd = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
  if (ec != std::errc{} || end != name.data() + name.size() || fd < 0) return std::nullopt;
  return fd;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Resolve(const std::string& path, Target& target) {
  target.path = path;
  for (int links = 0; links <= MaxLinks; ++links) {
    if ((target.descriptor = OwnDescriptor(target.path))) return true;
    if (::lstat(target.path.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return false;
      target.exists = false;
      return true;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.exists = true;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<std::size_t>(n));
    target.path = link.front() == '/' ? link : DirectoryOf(target.path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

}  // namespace output
