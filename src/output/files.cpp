#include "output/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "output/private/file_target.h"

namespace output {
namespace {

bool (*stop_check)() = nullptr;
bool defer_folder_flushes = false;
std::set<std::string> deferred_folders;

// Flushes a folder's entries to the disk, so that a name renamed into it
// stays. A folder that cannot be opened for it (one with no read permission)
// still took the rename.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes through a temporary file beside the target, flushed and renamed over
// it at the end. The temporary name has a fixed length, so any name the
// directory can hold will do.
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
  // Flushed before the rename: else a crash could leave the name on a file
  // whose contents never reached the disk.
  bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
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
    return false;
  }
  if (defer_folder_flushes) deferred_folders.insert(DirectoryOf(target.path));
  else SyncFolder(DirectoryOf(target.path));
  return true;
}

// A FIFO's open waits for a reader. With a stop check it waits in steps
// instead, so that a stop ends the wait whenever it comes.
int OpenForWriting(const std::string& path, const struct stat& status) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (stop_check == nullptr || !S_ISFIFO(status.st_mode)) return ::open(path.c_str(), flags);
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO && errno != EINTR) return -1;
    if (StopChecked()) {
      errno = EINTR;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool WriteDirectly(const std::string& path, const struct stat& status, std::string_view contents) {
  const int fd = OpenForWriting(path, status);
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

void SetStopCheck(bool (*stop)()) { stop_check = stop; }

void DeferFolderFlushes() { defer_folder_flushes = true; }

void FlushDeferredFolders() {
  for (const std::string& folder : deferred_folders) SyncFolder(folder);
  deferred_folders.clear();
  defer_folder_flushes = false;
}

bool StopChecked() { return stop_check != nullptr && stop_check(); }

bool WriteAll(int fd, std::string_view bytes) {
  // With a stop check, a write that could wait (into a pipe, a FIFO, a
  // terminal) waits in poll instead, and writes what the other end has room
  // for at once, so that a stop ends it even when it came before the write.
  struct stat status {};
  const bool could_wait =
      stop_check != nullptr && ::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode);
  while (!bytes.empty()) {
    if (could_wait) {
      if (StopChecked()) {
        errno = EINTR;
        return false;
      }
      pollfd room{fd, POLLOUT, 0};
      const int ready = ::poll(&room, 1, 100);
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    }
    const std::size_t piece =
        could_wait ? std::min<std::size_t>(bytes.size(), PIPE_BUF) : bytes.size();
    const ssize_t n = ::write(fd, bytes.data(), piece);
    if (n < 0) {
      if (errno == EINTR && !StopChecked()) continue;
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
      written = WriteDirectly(target.path, target.status, contents);
    }
  }
  if (!written) {
    const int saved = errno;
    error = Printable(path) + ": " + std::strerror(saved);
    errno = saved;
  }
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

std::string Printable(std::string_view name) {
  std::string printable;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      printable += code;
    } else {
      printable += c;
    }
  }
  return printable;
}

bool ReadAll(int fd, std::string& contents) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR && !StopChecked()) continue;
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

int OpenInputFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Only the open must not wait: reads from a pipe whose writer is there
  // wait for its bytes as any reader of a pipe does.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace output
