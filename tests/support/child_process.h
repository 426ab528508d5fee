// Programs run as a user or a script runs them, for the tests and the
// benchmarks: a program with its arguments, its standard input, environment
// and working folder; its standard output and error captured (or sent where
// asked); waited for with a timeout, and killed when the time is up.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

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

// Where one of the child's output streams goes.
struct Sink {
  enum class Kind { Capture, Discard, Inherit, AppendToFile, Descriptor };
  Kind kind = Kind::Capture;
  std::string path;  // AppendToFile: created when missing
  int fd = -1;       // Descriptor: the stream is a copy of this one (a terminal's, say)

  static Sink Capture() { return {}; }
  static Sink Discard() { return {Kind::Discard, {}, -1}; }
  static Sink Inherit() { return {Kind::Inherit, {}, -1}; }
  static Sink AppendTo(const std::string& path) { return {Kind::AppendToFile, path, -1}; }
  static Sink Onto(int fd) { return {Kind::Descriptor, {}, fd}; }
};

struct SpawnOptions {
  // Standard input: these bytes, else the file named (/dev/null unless told).
  std::optional<std::string> input;
  std::string input_path = "/dev/null";
  // NAME=value entries, each replacing an inherited variable of that name or
  // added; unset, names of inherited variables left out.
  std::vector<std::string> env;
  std::vector<std::string> unset;
  std::string dir;  // the working folder; empty: the caller's
  Sink out;
  Sink err;
  // In a process group of its own, so that a kill reaches what it started too.
  bool own_group = false;
  // Every signal at its default, as a shell starts a program, whatever the
  // test runner inherited.
  bool default_signals = false;
  // Run's wait, generous for the sanitizer build on a busy machine.
  std::chrono::milliseconds timeout = std::chrono::minutes(2);
  // The child keeps every descriptor of the caller's that is not
  // close-on-exec (the write end of a pipe it reports on, say).
};

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + signal; -1 when it could not be started
  std::string out;  // what was captured
  std::string err;
  bool timed_out = false;  // killed when the time was up
  rusage usage{};          // the child's own
};

// A program started and left running. argv[0] is looked for on PATH when it
// has no '/'. Killed with what it started (SIGTERM, then SIGKILL) if still
// running when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // The status (as ProcessResult's), once it has ended; never waits.
  std::optional<int> ExitStatus();
  // Whether it has ended within the time.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Waits for the end, kills it (SIGKILL) when the time is up, and gives
  // what it left.
  ProcessResult Finish(std::chrono::milliseconds timeout);
  // What it has written so far to a captured stream.
  std::string Out() const;
  std::string Err() const;

 private:
  void Kill(int signal) const;

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool group_ = false;
  std::optional<TempDir> scratch_;  // the captured streams and the input, when there are any
  std::optional<int> status_;
  rusage usage_{};
};

// Runs a program to its end (or until options.timeout, then kills it).
ProcessResult Run(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testing_support
