/*
 * Writes a whole file so that its name shows either the old contents or the complete new ones. The
 * data goes to a temporary file beside the target, which is renamed over it only after the write
 * and the close have both succeeded; a failure after the temporary file is made removes it again.
 * "-" goes straight to standard output. Error texts come from errno, so each is built before
 * another call can change it.
 */
#include "hosts/common/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hosts {
namespace {

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    // write may take only part of the data: if 4096 of 10000 bytes go, the loop comes round with
    // the other 5904.
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0) {
      // A signal came before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  if (path == "-") {
    if (!WriteAll(STDOUT_FILENO, contents)) {
      error = "standard output: " + std::string(std::strerror(errno));
      return false;
    }
    return true;
  }
  // In the target's own directory, because rename cannot move a file from one file system to
  // another. mkstemp replaces the six X's in place.
  std::string temporary = path + ".partial-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = Reason(path);
    return false;
  }
  // mkstemp makes the file private; a finished file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  const bool written = WriteAll(fd, contents);
  // close may overwrite errno, so the write's reason is kept aside.
  const int saved = errno;
  // Some file systems report a failed write only at the close, so its result counts as well.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // The write's error wins when there was one; otherwise errno still holds the close's.
    errno = written ? errno : saved;
    error = Reason(path);
    ::unlink(temporary.c_str());
    return false;
  }
  // rename replaces an existing file in one step, so a reader never finds the name missing or half
  // written.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason(path);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace hosts
