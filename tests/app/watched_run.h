// The binary run on input that could keep it reading or waiting for ever
// (an endless device, a FIFO without a writer): an alarm set before the
// binary starts ends it if it is still running long after it should have
// finished, so that such a fault fails its test with status 128 + SIGALRM
// instead of holding the whole run up.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace testing_support {

// Far longer than any of these runs takes when the program is right.
inline constexpr unsigned WatchdogSeconds = 60;

// Runs ombrith with standard input from input_fd (left open here).
inline ProcessResult RunWatched(const std::vector<std::string>& args, int input_fd) {
  TempDir dir;
  const std::string out_path = dir.File("out");
  const std::string err_path = dir.File("err");
  const std::string binary = OmbrithBinary();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // An alarm outlives execv: it is the binary's own from here on.
    ::alarm(WatchdogSeconds);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(input_fd, STDIN_FILENO) < 0 ||
        ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ProcessResult result;
  int wstatus = 0;
  if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) return result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

// The same with standard input from /dev/null.
inline ProcessResult RunWatched(const std::vector<std::string>& args) {
  const int null = ::open("/dev/null", O_RDONLY);
  ProcessResult result = RunWatched(args, null);
  ::close(null);
  return result;
}

}  // namespace testing_support
