#include "output/files.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace output {
namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int MaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name for one of this process's own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N): the descriptor it names, which is written as it stands,
// at its own offset and in its own mode, as a shell's redirection set it up.
std::optional<int> OwnDescriptor(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> directory(::realpath(DirectoryOf(path).c_str(), nullptr), &std::free);
  if (!directory || std::string(directory.get()) != "/proc/" + std::to_string(::getpid()) + "/fd") return std::nullopt;
  const std::string name = path.substr(path.rfind('/') + 1);
  int fd = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
  if (ec != std::errc{} || end != name.data() + name.size() || fd < 0) return std::nullopt;
  return fd;
}

// Where a write to path lands once symbolic links are followed: the final
// name (which need not exist yet), its status when it exists, or the
// descriptor it names.
struct Target {
  std::string path;
  bool exists = false;
  struct stat status {};
  std::optional<int> descriptor;
};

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

// Writes through a temporary file beside the target, renamed over it at the
// end. The temporary name has a fixed length, so any name the directory can
// hold will do.
bool WriteReplacing(const Target& target, std::string_view contents) {
  std::string temporary = DirectoryOf(target.path) + "/.ombrith-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkstemp makes the file private; a replaced file keeps its permissions, a
  // new one gets the usual ones.
  mode_t mode = 0;
  if (target.exists) {
    mode = target.status.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, contents);
  int saved = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written && ::rename(temporary.c_str(), target.path.c_str()) != 0) {
    written = false;
    saved = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    errno = saved;
  }
  return written;
}

bool WriteDirectly(const std::string& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = WriteAll(fd, contents);
  int saved = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  errno = saved;
  return written;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteOutputFile(const std::string& path, std::string_view contents, std::string& error) {
  if (path == "-") {
    if (WriteAll(STDOUT_FILENO, contents)) return true;
    error = "standard output: " + std::string(std::strerror(errno));
    return false;
  }
  Target target;
  bool written = Resolve(path, target);
  if (written) {
    if (target.descriptor) {
      written = WriteAll(*target.descriptor, contents);
    } else if (!target.exists || S_ISREG(target.status.st_mode)) {
      written = WriteReplacing(target, contents);
    } else if (S_ISDIR(target.status.st_mode)) {
      errno = EISDIR;
      written = false;
    } else {
      written = WriteDirectly(target.path, contents);
    }
  }
  if (!written) error = path + ": " + std::strerror(errno);
  return written;
}

std::string FileExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool IsTerminalOutput(const std::string& path) {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  if (path == "-") return true;
  // /dev/stdout and the like are standard output under another name.
  Target target;
  return Resolve(path, target) && target.descriptor == STDOUT_FILENO;
}

bool ReadAll(int fd, std::string& contents) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ReadInputFile(const std::string& path, std::string& contents) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, contents);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return read;
}

}  // namespace output
