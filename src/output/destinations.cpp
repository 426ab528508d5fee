#include "output/destinations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "output/private/file_target.h"

namespace output {
namespace {

// What a name writes into: a descriptor's file or an existing file by its
// device and inode, or a name not yet there by its canonical path.
struct Place {
  std::optional<int> descriptor;
  bool known = false;   // dev and ino hold
  bool device = false;  // a character device
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path;  // for a name not yet there
};

std::optional<Place> PlaceOf(const std::string& name) {
  Target target;
  if (name == "-") {
    target.descriptor = STDOUT_FILENO;
  } else if (!Resolve(name, target)) {
    return std::nullopt;
  }
  Place place;
  struct stat status {};
  if (target.descriptor) {
    place.descriptor = target.descriptor;
    if (::fstat(*target.descriptor, &status) != 0) return std::nullopt;
  } else if (target.exists) {
    status = target.status;
  } else {
    place.path = CanonicalName(target.path);
    return place;
  }
  place.known = true;
  place.device = S_ISCHR(status.st_mode);
  place.dev = status.st_dev;
  place.ino = status.st_ino;
  return place;
}

}  // namespace

bool IsTerminalOutput(const std::string& path) {
  if (path == "-") return ::isatty(STDOUT_FILENO) == 1;
  Target target;
  if (!Resolve(path, target)) return false;
  if (target.descriptor) return ::isatty(*target.descriptor) == 1;
  if (!target.exists || !S_ISCHR(target.status.st_mode)) return false;
  // Only a terminal's device answers isatty; opening one that is not a
  // terminal (a null device, say) changes nothing.
  const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  return terminal;
}

bool IsStandardOutput(const std::string& path) {
  Target target;
  return path == "-" || (Resolve(path, target) && target.descriptor == STDOUT_FILENO);
}

bool NamesDescriptor(const std::string& path) {
  Target target;
  return path == "-" || (Resolve(path, target) && target.descriptor.has_value());
}

bool SameDestination(const std::string& a, const std::string& b) {
  const std::optional<Place> x = PlaceOf(a), y = PlaceOf(b);
  if (!x || !y) return false;
  if (x->descriptor && x->descriptor == y->descriptor) return true;
  if (x->known && y->known) return !x->device && x->dev == y->dev && x->ino == y->ino;
  return !x->known && !y->known && x->path == y->path;
}

std::string CanonicalName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // weakly_canonical resolves what exists and normalises the rest.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : canonical).string();
}

}  // namespace output
