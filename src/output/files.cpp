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

// The permissions a file written through a temporary gets: mkstemp makes the
// temporary private; a replaced file keeps its permissions, a new one gets
// the usual ones.
mode_t ModeOf(const Target& target) {
  if (target.exists) return target.status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  FileStream file;
  if (file.Open(path, error) && file.Write(contents) && file.Commit(error)) return true;
  error = file.Error();
  return false;
}

bool FileStream::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  error_.clear();
  temporary_.clear();
  owned_ = false;
  open_ = true;
  if (OpenTarget()) return true;
  error = error_;
  return false;
}

bool FileStream::OpenTarget() {
  if (path_ == "-") {
    fd_ = STDOUT_FILENO;
    return true;
  }
  Target target;
  if (!Resolve(path_, target)) return Fail();
  if (target.descriptor) {
    fd_ = *target.descriptor;
  } else if (!target.exists || S_ISREG(target.status.st_mode)) {
    // A temporary beside the target, of a fixed length of name, so any name
    // the directory can hold will do.
    target_ = target.path;
    temporary_ = DirectoryOf(target.path) + "/.ombrith-XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      temporary_.clear();
      return Fail();
    }
    owned_ = true;
    if (::fchmod(fd_, ModeOf(target)) != 0) return Fail();
  } else if (S_ISDIR(target.status.st_mode)) {
    errno = EISDIR;
    return Fail();
  } else {
    fd_ = OpenForWriting(target.path, target.status);
    if (fd_ < 0) return Fail();
    owned_ = true;
  }
  return true;
}

bool FileStream::Write(std::string_view bytes) {
  if (!open_) return false;
  return WriteAll(fd_, bytes) || Fail();
}

bool FileStream::Commit(std::string& error) {
  if (open_ && Finish()) return true;
  error = error_;
  return false;
}

bool FileStream::Finish() {
  // Flushed before the rename: else a crash could leave the name on a file
  // whose contents never reached the disk.
  if (!temporary_.empty() && ::fsync(fd_) != 0) return Fail();
  if (owned_) {
    owned_ = false;
    if (::close(fd_) != 0) return Fail();
  }
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail();
    temporary_.clear();
    if (defer_folder_flushes) deferred_folders.insert(DirectoryOf(target_));
    else SyncFolder(DirectoryOf(target_));
  }
  open_ = false;
  return true;
}

void FileStream::Abandon() {
  if (!open_) return;
  const int saved = errno;
  if (owned_) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  owned_ = false;
  temporary_.clear();
  open_ = false;
  errno = saved;
}

// Ends the stream for the failure errno says, with its line.
bool FileStream::Fail() {
  const int saved = errno;
  error_ = (path_ == "-" ? std::string("standard output") : Printable(path_)) + ": " +
           std::strerror(saved);
  Abandon();
  errno = saved;
  return false;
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
