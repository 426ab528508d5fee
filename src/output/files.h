// Files the program reads and writes for its user. A regular file, or a name
// that does not exist yet, is written to a temporary name in its folder,
// flushed to the disk, and renamed into place, the folder flushed after it:
// a failed or interrupted run never leaves a half-written file or a
// temporary, and after a crash or a power cut the name holds either its old
// contents or the whole new ones. A symbolic link is followed and the file
// it names is treated so. What is not a regular file (a device, a FIFO,
// /dev/stdout) is written directly, and a folder is refused. "-" means
// standard output.
#pragma once

#include <string>
#include <string_view>

namespace output {

// Bytes to a file descriptor, all of them: write() may take fewer than asked
// or be interrupted by a signal. Only async-signal-safe calls are made, so a
// signal handler may use it too. False (errno set by write) when the
// descriptor takes no more, or (EINTR) when the stop check says stop.
bool WriteAll(int fd, std::string_view bytes);

// What a write that waits (on a pipe, a FIFO, a terminal, a FIFO's reader)
// asks while it waits: true gives up, so that a stop signal ends it.
// Async-signal-safe. None (wait on) until one is set; nullptr for none.
void SetStopCheck(bool (*stop)());
// The stop check says stop (false when there is none).
bool StopChecked();

// Returns false and sets error (one line naming the path and the reason) on
// failure; errno is left as the failure set it.
bool WriteOutputFile(const std::string& path, std::string_view contents, std::string& error);

// Where the bytes of a file go as they are made.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes cannot be taken; the sink takes no more then.
  virtual bool Write(std::string_view bytes) = 0;
};

// A file in memory, for what is small or read back at once.
class StringSink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    contents.append(bytes);
    return true;
  }
  std::string contents;
};

// A file written as it is made, with WriteOutputFile's promises: Open, the
// pieces in order, then Commit, which flushes a temporary and renames it into
// place (its folder flushed after it, or when FlushDeferredFolders says). One
// given up (Abandon, a failed Write or Commit, or destroyed uncommitted)
// leaves the name as it was and no temporary; what went to a device, a FIFO
// or standard output stays there. Errors are WriteOutputFile's lines.
class FileStream : public ByteSink {
 public:
  FileStream() = default;
  ~FileStream() override { Abandon(); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool Open(const std::string& path, std::string& error);
  bool Write(std::string_view bytes) override;
  bool Commit(std::string& error);
  void Abandon();
  // The line of the failure that ended the stream ("" while there is none).
  const std::string& Error() const { return error_; }

 private:
  bool OpenTarget();
  bool Finish();
  bool Fail();

  std::string path_;       // as given
  std::string target_;     // the name a temporary is renamed to
  std::string temporary_;  // "" when written directly
  int fd_ = -1;
  bool owned_ = false;  // fd_ was opened here, and is closed here
  bool open_ = false;
  std::string error_;
};

// For a writer of many files into few folders (a batch's worker): from now
// on a folder is flushed once, at FlushDeferredFolders, instead of after
// each rename into it. Each file is still flushed before its rename, so a
// crash leaves every name with its old contents or its whole new ones; the
// flush at the end makes the new names stay.
void DeferFolderFlushes();
void FlushDeferredFolders();

// The extension of the file's name in lower case with its dot, or "" when it has none.
std::string FileExtension(const std::string& path);

// A name as a message may show it: control characters (a line break, an
// escape a terminal would act on) as \xNN, so the message stays one line of
// plain text.
std::string Printable(std::string_view name);

// All that a descriptor gives until its end; false with errno set.
bool ReadAll(int fd, std::string& contents);
// The whole of a file; false with errno set.
bool ReadInputFile(const std::string& path, std::string& contents);

// A file opened for reading as far as its reader needs, without waiting for a
// FIFO's writer: a FIFO that has none reads as empty at once. The descriptor
// (closed by the caller), or -1 with errno set.
int OpenInputFile(const std::string& path);

}  // namespace output
