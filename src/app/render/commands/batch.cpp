#include "app/render/commands/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/render/commands/batch_progress.h"
#include "app/render/commands/batch_wire.h"
#include "app/render/commands/batch_worker.h"
#include "app/render/commands/landscape_files.h"
#include "hosts/common/stop_signals.h"
#include "output/files.h"
#include "platform/exit_status.h"

namespace app {
namespace {

bool StopSignalled() { return hosts::PendingStopSignal() != 0; }

// The processors this process may run on (taskset, a container's share).
uint32_t Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<uint32_t>(CPU_COUNT(&set));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<uint32_t>(online) : 1;
}

std::string SignalText(int signal) {
  return std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

struct Worker {
  pid_t pid = -1;
  int pipe = -1;
  std::string buffer;
};

// What has come back: which landscapes are done, and their statistics,
// which go out in the order of the generations as soon as all before them
// are done. Only the window of landscapes that workers may have in hand is
// kept.
class Tally {
 public:
  Tally(uint64_t count, bool stats)
      : count_(count), stats_(stats ? BatchShared::Window : 0), done_(BatchShared::Window) {}

  // Takes the reports in; the lines that can go out now.
  std::string Take(std::vector<Finished>& reports) {
    for (Finished& f : reports) {
      if (f.index == FailedIndex) {
        if (first_error.empty()) first_error = f.stats;
        continue;
      }
      if (f.index >= count_ || f.index < printed || f.index >= printed + BatchShared::Window ||
          done_[Slot(f.index)])
        continue;
      done_[Slot(f.index)] = true;
      ++finished;
      if (!stats_.empty()) stats_[Slot(f.index)] = std::move(f.stats);
    }
    std::string lines;
    while (printed < count_ && done_[Slot(printed)]) lines += TakeSlot(printed++);
    return lines;
  }

  bool Done(uint64_t index) const {
    return index < printed || (index < printed + BatchShared::Window && done_[Slot(index)]);
  }

  // Every line there is, in order, past the landscapes not done: for a batch
  // that stops, so each file it leaves has its line.
  std::string Rest() {
    std::string lines;
    for (uint64_t i = printed; i < std::min(count_, printed + BatchShared::Window); ++i) {
      if (done_[Slot(i)]) lines += TakeSlot(i);
    }
    return lines;
  }

  uint64_t finished = 0, printed = 0;
  std::string first_error;

 private:
  static std::size_t Slot(uint64_t index) {
    return static_cast<std::size_t>(index % BatchShared::Window);
  }
  std::string TakeSlot(uint64_t index) {
    done_[Slot(index)] = false;
    return stats_.empty() ? std::string() : std::move(stats_[Slot(index)]);
  }

  uint64_t count_;
  std::vector<std::string> stats_;
  std::vector<bool> done_;
};

class Batch {
 public:
  Batch(const RenderOptions& options, BatchShared& shared)
      : options_(options), shared_(shared), tally_(options.count, options.stats) {}

  // Starts the workers: false, with the reason said, when none could be.
  bool Start(uint32_t jobs) {
    workers_.resize(jobs);
    for (std::size_t slot = 0; slot < jobs; ++slot) {
      if (!Spawn(slot, BatchShared::None)) break;
    }
    if (workers_[0].pid > 0) return true;
    std::cerr << "ombrith render: cannot start the batch's workers: " << std::strerror(errno)
              << "\n";
    return false;
  }

  void Run();
  int Finish();

 private:
  bool Spawn(std::size_t slot, uint64_t first);
  void ReadReports(std::vector<Finished>& reports);
  void WorkerEnded(std::size_t slot);
  void Stop();
  void Print(const std::string& lines);
  void Say(const std::string& line);

  const RenderOptions& options_;
  BatchShared& shared_;
  Tally tally_;
  std::vector<Worker> workers_;
  std::optional<ProgressLine> progress_;
  std::set<uint64_t> made_again_;
  std::string lost_;  // the line that says a landscape could not be made
  bool output_failed_ = false, stopping_ = false;
};

bool Batch::Spawn(std::size_t slot, uint64_t first) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::cout.flush();
  const pid_t batch = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    for (const Worker& other : workers_) {
      if (other.pipe >= 0) ::close(other.pipe);
    }
    Work(options_, shared_, static_cast<int>(slot), first, fds[1], batch);
  }
  const int saved = errno;
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    errno = saved;
    return false;
  }
  workers_[slot] = {pid, fds[0], {}};
  shared_.current[slot].store(first);
  return true;
}

// Reads what the workers whose pipes have something (or have closed) sent:
// a read of any other would wait for that worker while the rest queue up
// behind it. Waits up to 100 ms for one.
void Batch::ReadReports(std::vector<Finished>& reports) {
  std::vector<pollfd> polls;
  std::vector<std::size_t> polled;
  for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
    if (workers_[slot].pipe < 0) continue;
    polls.push_back({workers_[slot].pipe, POLLIN, 0});
    polled.push_back(slot);
  }
  ::poll(polls.data(), polls.size(), 100);
  for (std::size_t p = 0; p < polls.size(); ++p) {
    if ((polls[p].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    Worker& w = workers_[polled[p]];
    char bytes[4096];
    const ssize_t n = ::read(w.pipe, bytes, sizeof bytes);
    if (n > 0) {
      w.buffer.append(bytes, static_cast<std::size_t>(n));
      TakeRecords(w.buffer, reports);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ::close(w.pipe);
      w.pipe = -1;
      WorkerEnded(polled[p]);
    }
  }
}

// A worker's pipe closed: it ended. One that ended otherwise than it may is
// lost, and the landscape it had in hand is made again by another, once.
void Batch::WorkerEnded(std::size_t slot) {
  Worker& w = workers_[slot];
  int status = 0;
  const bool waited = ::waitpid(w.pid, &status, 0) == w.pid;
  w.pid = -1;
  const uint64_t index = shared_.current[slot].load();
  shared_.current[slot].store(BatchShared::None);
  if (!waited || (WIFEXITED(status) &&
                  (WEXITSTATUS(status) == WorkerDone || WEXITSTATUS(status) == WorkerFailed)))
    return;
  const std::string why = WIFSIGNALED(status)
                              ? "was killed by signal " + SignalText(WTERMSIG(status))
                              : "ended with status " + std::to_string(WEXITSTATUS(status));
  if (index == BatchShared::None || index >= options_.count || tally_.Done(index) || stopping_)
    return;
  const std::string generation = std::to_string(options_.settings.generations + index);
  if (!made_again_.insert(index).second) {
    lost_ = "ombrith render: generation " + generation + " could not be made: its worker " + why +
            ", twice";
    Stop();
    return;
  }
  Say("ombrith render: a worker " + why + " while making generation " + generation +
      "; it is made again");
  if (!Spawn(slot, index)) {
    lost_ = "ombrith render: generation " + generation +
            " could not be made again: " + std::strerror(errno);
    Stop();
  }
}

void Batch::Stop() {
  if (stopping_) return;
  stopping_ = true;
  shared_.stop.store(true);
  // A worker held up in a write (a FIFO no one reads) is woken by the signal;
  // one that already has it from the terminal notes it once.
  const int signal = StopSignalled() ? hosts::PendingStopSignal() : SIGTERM;
  for (const Worker& w : workers_) {
    if (w.pid > 0) ::kill(w.pid, signal);
  }
}

// The progress line, where there is one, is taken off the terminal first.
void Batch::Say(const std::string& line) {
  if (progress_) progress_->Clear();
  std::cerr << line << "\n";
}

void Batch::Print(const std::string& lines) {
  if (lines.empty() || output_failed_) return;
  const bool same_terminal = progress_ && ::isatty(STDOUT_FILENO) == 1;
  if (same_terminal) progress_->Clear();
  std::string error;
  if (!output::WriteOutputFile("-", lines, error)) {
    output_failed_ = true;
    // Held up in a pipe no one reads (--stats | less) when the stop came.
    if (errno == EINTR && StopSignalled()) return;
    Say("ombrith render: cannot write " + error);
    Stop();
  }
}

void Batch::Run() {
  if (::isatty(STDERR_FILENO) == 1) progress_.emplace(TerminalProgressLine());
  const auto running = [this] {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const Worker& w) { return w.pipe >= 0; });
  };
  while (running()) {
    std::vector<Finished> reports;
    ReadReports(reports);
    if ((StopSignalled() || !tally_.first_error.empty()) && !stopping_) Stop();
    Print(tally_.Take(reports));
    shared_.low.store(tally_.printed);
    if (progress_) progress_->Show(static_cast<uint32_t>(tally_.finished), options_.count);
  }
  if (tally_.finished < options_.count) Print(tally_.Rest());
  if (progress_) {
    progress_->Show(static_cast<uint32_t>(tally_.finished), options_.count, true);
    progress_->Finish();
  }
}

int Batch::Finish() {
  if (!tally_.first_error.empty()) std::cerr << tally_.first_error;
  if (!lost_.empty()) std::cerr << lost_ << "\n";
  if (output_failed_ && !StopSignalled()) return platform::ExitIoError;
  if (!tally_.first_error.empty() || !lost_.empty()) return platform::ExitIoError;
  if (tally_.finished < options_.count) {
    std::cerr << "ombrith render: stopped after " << tally_.finished << " of " << options_.count
              << " landscapes\n";
    return StopSignalled() ? platform::ExitAfterSignal(hosts::PendingStopSignal())
                           : platform::ExitIoError;
  }
  return platform::ExitOk;
}

}  // namespace

std::optional<std::string> BatchUsageError(const RenderOptions& options) {
  const uint32_t first = options.settings.generations;
  if (uint64_t{first} + options.count - 1 > UINT32_MAX) {
    return "--generations " + std::to_string(first) + " and --count " +
           std::to_string(options.count) + " go past generation 4294967295";
  }
  std::vector<std::string> names;
  if (options.out) names.push_back(*options.out);
  names.insert(names.end(), options.heightmaps.begin(), options.heightmaps.end());
  if (options.mesh) names.push_back(*options.mesh);
  for (const std::string& name : names) {
    if (!HasFileNameField(name))
      return "with --count, every file name needs {n} or {seed}: " + output::Printable(name);
  }
  return std::nullopt;
}

int RunBatch(const RenderOptions& options) {
  const uint32_t jobs = std::min(options.jobs > 0 ? options.jobs : Processors(), options.count);
  void* memory = ::mmap(nullptr, sizeof(BatchShared), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::cerr << "ombrith render: cannot share work between processes: " << std::strerror(errno)
              << "\n";
    return platform::ExitIoError;
  }
  auto* shared = new (memory) BatchShared;
  for (auto& current : shared->current) current.store(BatchShared::None);
  int status = platform::ExitIoError;
  {
    Batch batch(options, *shared);
    if (batch.Start(jobs)) {
      batch.Run();
      status = batch.Finish();
    }
  }
  shared->~BatchShared();
  ::munmap(memory, sizeof(BatchShared));
  return status;
}

}  // namespace app
