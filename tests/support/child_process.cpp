/*
 * Starts programs with posix_spawn, waits for them with a deadline and collects their status,
 * resource usage and output. Input and captured output go through files in a scratch folder rather
 * than pipes, so a child that writes a lot never blocks on a parent that is not reading. The
 * constructor spawns, ExitStatus reaps without blocking and keeps the result, and WaitFor, Finish
 * and the destructor build on it. Most of them depend on Started(), since a failed spawn leaves
 * pid_ at -1.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// A child killed by SIGTERM (15) gives 128 + 15 = 143. The waits here report only children that
// have ended, so one that did not exit was ended by a signal.
int StatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The caller's environment with options' changes.
std::vector<std::string> Environment(const SpawnOptions& options) {
  const auto changed = [&options](const std::string& name) {
    return std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
           std::any_of(options.env.begin(), options.env.end(),
                       [&name](const std::string& e) { return NameOf(e) == name; });
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!changed(NameOf(*e))) env.emplace_back(*e);
  }
  // Added after the filtering, so a name that is in both unset and env ends up set.
  env.insert(env.end(), options.env.begin(), options.env.end());
  return env;
}

// The pointers lead into the strings, which must stay alive and unchanged until the spawn call
// returns. The closing null marks the end of the list for it.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child carries out these actions in the order they were added. Standard output is set up
// before standard error, so Sink::Onto(1) for err follows wherever out was sent.
void AddSink(posix_spawn_file_actions_t& actions, int stream, const Sink& sink,
             const std::string& capture_path) {
  switch (sink.kind) {
    case Sink::Kind::Capture:
      posix_spawn_file_actions_addopen(&actions, stream, capture_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case Sink::Kind::Discard:
      posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
      break;
    case Sink::Kind::Inherit: break;
    case Sink::Kind::AppendToFile:
      posix_spawn_file_actions_addopen(&actions, stream, sink.path.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0600);
      break;
    case Sink::Kind::Descriptor: posix_spawn_file_actions_adddup2(&actions, sink.fd, stream); break;
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const SpawnOptions& options)
    : group_(options.own_group) {
  if (argv.empty()) return;
  if (options.input || options.out.kind == Sink::Kind::Capture ||
      options.err.kind == Sink::Kind::Capture) {
    scratch_.emplace();
  }
  std::string input_path = options.input_path;
  if (options.input) {
    input_path = scratch_->File("in");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the child opens it.
    std::ofstream(input_path, std::ios::binary) << *options.input;
  }
  std::vector<std::string> args = argv;
  // A program named by a relative path is found before the child changes folder.
  if (!options.dir.empty() && args[0].find('/') != std::string::npos)
    args[0] = std::filesystem::absolute(args[0]);
  std::vector<std::string> env = Environment(options);
  std::vector<char*> arg_pointers = Pointers(args), env_pointers = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
  AddSink(actions, STDOUT_FILENO, options.out, scratch_ ? scratch_->File("out") : "");
  AddSink(actions, STDERR_FILENO, options.err, scratch_ ? scratch_->File("err") : "");
  // Added after the streams are opened, so relative paths for input and sinks are taken from the
  // caller's folder, not from dir.
  if (!options.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = 0;
  if (options.own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 means a new group numbered like the child's pid, which is what lets Kill address it
    // as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  if (options.default_signals) {
    sigset_t all;
    sigfillset(&all);
    // Ignored signals would otherwise stay ignored in the new program.
    posix_spawnattr_setsigdefault(&attributes, &all);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  posix_spawnattr_setflags(&attributes, flags);
  const auto spawn = args[0].find('/') == std::string::npos ? posix_spawnp : posix_spawn;
  const int rc = spawn(&pid_, args[0].c_str(), &actions, &attributes, arg_pointers.data(),
                       env_pointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // A failed spawn may leave anything in pid_, and Started() relies on its sign.
    pid_ = -1;
    return;
  }
  // A descriptor that becomes readable when the child ends, so that a wait
  // with a timeout wakes at the end rather than polling for it.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  if (Started() && !ExitStatus()) {
    Kill(SIGTERM);
    if (!WaitFor(std::chrono::seconds(5))) {
      Kill(SIGKILL);
      WaitFor(std::chrono::seconds(5));
    }
  }
  if (pidfd_ >= 0) ::close(pidfd_);
}

// Callers check Started() first: with pid_ at -1, kill would address every process the caller may
// signal, or process 1 for a group.
void ChildProcess::Kill(int signal) const { ::kill(group_ ? -pid_ : pid_, signal); }

void ChildProcess::Signal(int signal) const {
  if (Started()) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::ExitStatus() {
  if (!status_ && Started()) {
    int wait_status = 0;
    // A child can be reaped only once, so its status is kept for later calls; usage_ is filled by
    // the same call. While the child runs, wait4 returns 0 and nothing is stored.
    if (::wait4(pid_, &wait_status, WNOHANG, &usage_) == pid_) status_ = StatusOf(wait_status);
  }
  return status_;
}

// The status is checked before the clock, so a child that has already ended counts even with a
// zero timeout. One that never started gives false at once.
bool ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!ExitStatus() && Started()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    if (pidfd_ >= 0) {
      // The extra millisecond makes up for the fraction cut off left, and the cap of 1000 keeps
      // the value within an int: with two minutes left, it wakes each second and checks again.
      pollfd p{pidfd_, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return status_.has_value();
}

ProcessResult ChildProcess::Finish(std::chrono::milliseconds timeout) {
  ProcessResult result;
  if (!Started()) return result;
  if (!WaitFor(timeout)) {
    result.timed_out = true;
    Kill(SIGKILL);
    int wait_status = 0;
    // This wait blocks until the killed child is reaped, so the status is normally 128 + 9 = 137.
    // A child that ended just before the kill keeps its real status, though timed_out is set.
    if (::wait4(pid_, &wait_status, 0, &usage_) == pid_) status_ = StatusOf(wait_status);
  }
  result.status = status_.value_or(-1);
  result.usage = usage_;
  result.out = Out();
  result.err = Err();
  return result;
}

// The scratch folder may exist only for the input or the other stream; the file is then missing
// and the result is empty.
std::string ChildProcess::Out() const { return scratch_ ? ReadFile(scratch_->File("out")) : ""; }

std::string ChildProcess::Err() const { return scratch_ ? ReadFile(scratch_->File("err")) : ""; }

ProcessResult Run(const std::vector<std::string>& argv, const SpawnOptions& options) {
  ChildProcess child(argv, options);
  return child.Finish(options.timeout);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombrith-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
