#include "app/render/commands/batch.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>
#include <vector>

#include "app/render/commands/batch_progress.h"
#include "app/render/commands/batch_wire.h"
#include "app/render/commands/landscape_files.h"
#include "app/render/formats/heightmap.h"
#include "hosts/common/stop_signals.h"
#include "output/files.h"
#include "platform/exit_status.h"

namespace app {
namespace {

bool StopAsked() { return hosts::PendingStopSignal() != 0; }

// A worker: takes the next landscape from the shared counter until none is
// left or a stop is asked for; reports each to the pipe. Its exit status is
// 0, or 1 when a file could not be written.
[[noreturn]] void Work(const RenderOptions& options, std::atomic<uint32_t>& next, int report) {
  // A stop signal ends the worker between landscapes, never in a file.
  hosts::CatchStopSignals({.again_ends_process = false});
  // Every landscape needs the same memory again: the worker keeps it from one
  // to the next instead of giving it back and faulting it in anew, which cost
  // about 20 page faults and a quarter of its time a landscape.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const uint32_t first = options.settings.generations;
  int status = platform::ExitOk;
  for (;;) {
    const uint32_t i = next.fetch_add(1);
    if (i >= options.count || StopAsked()) break;
    const Landscape landscape = MakeLandscape(options.settings, first + i, options.out.has_value());
    std::string error;
    if (!WriteLandscapeFiles(options, landscape, FilesOf(options, landscape), error)) {
      // The batch says it once, whichever workers fail.
      output::WriteAll(report, Record({FailedIndex, error + "\n"}));
      status = platform::ExitIoError;
      next.store(options.count);  // the others stop too
      break;
    }
    if (!output::WriteAll(report, Record({i, options.stats ? StatsJson(landscape, options.GroundOf()) : std::string()}))) {
      status = platform::ExitIoError;  // the batch is gone
      break;
    }
  }
  ::_exit(status);
}

struct Worker {
  pid_t pid = -1;
  int pipe = -1;
  std::string buffer;
};

// Each worker is a process with a machine of its own, forked from this one;
// they share the counter of the next landscape. As many as could be started.
std::vector<Worker> StartWorkers(const RenderOptions& options, uint32_t jobs, std::atomic<uint32_t>& next) {
  std::cout.flush();
  std::vector<Worker> workers(jobs);
  for (Worker& worker : workers) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      for (const Worker& other : workers) {
        if (other.pipe >= 0) ::close(other.pipe);
      }
      Work(options, next, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      break;
    }
    worker.pid = pid;
    worker.pipe = fds[0];
  }
  return workers;
}

// Reads what the workers whose pipes have something (or have closed) sent:
// a read of any other would wait for that worker while the rest queue up
// behind it. Waits up to 100 ms for one.
std::vector<Finished> ReadReports(std::vector<Worker>& workers) {
  std::vector<pollfd> polls;
  std::vector<Worker*> polled;
  for (Worker& w : workers) {
    if (w.pipe < 0) continue;
    polls.push_back({w.pipe, POLLIN, 0});
    polled.push_back(&w);
  }
  ::poll(polls.data(), polls.size(), 100);
  std::vector<Finished> reports;
  for (std::size_t p = 0; p < polls.size(); ++p) {
    if ((polls[p].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    Worker& w = *polled[p];
    char bytes[4096];
    const ssize_t n = ::read(w.pipe, bytes, sizeof bytes);
    if (n > 0) {
      w.buffer.append(bytes, static_cast<std::size_t>(n));
      TakeRecords(w.buffer, reports);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ::close(w.pipe);
      w.pipe = -1;
    }
  }
  return reports;
}

// What has come back: which landscapes are done, and their statistics,
// which go out in the order of the generations as soon as all before them
// are done.
struct Tally {
  explicit Tally(const RenderOptions& options) : count(options.count), stats(options.stats ? options.count : 0), done(options.count) {}

  // The lines that can go out now.
  std::string Take(std::vector<Finished>& reports) {
    for (Finished& f : reports) {
      if (f.index == FailedIndex && first_error.empty()) first_error = f.stats;
      if (f.index >= count || done[f.index]) continue;
      done[f.index] = true;
      ++finished;
      if (!stats.empty()) stats[f.index] = std::move(f.stats);
    }
    std::string lines;
    while (printed < count && done[printed]) {
      if (!stats.empty()) lines += std::move(stats[printed]);
      ++printed;
    }
    return lines;
  }

  uint32_t count;
  std::vector<std::string> stats;
  std::vector<bool> done;
  uint32_t finished = 0, printed = 0;
  std::string first_error;
};

// The usage errors of a batch, said in one line; true when there are none.
bool CheckBatch(const RenderOptions& options) {
  const uint32_t first = options.settings.generations;
  if (uint64_t{first} + options.count - 1 > UINT32_MAX) {
    std::cerr << "ombrith render: --generations " << first << " and --count " << options.count
              << " go past generation 4294967295\n";
    return false;
  }
  std::vector<std::string> names;
  if (options.out) names.push_back(*options.out);
  names.insert(names.end(), options.heightmaps.begin(), options.heightmaps.end());
  if (options.mesh) names.push_back(*options.mesh);
  for (const std::string& name : names) {
    if (!HasFileNameField(name)) {
      std::cerr << "ombrith render: with --count, every file name needs {n} or {seed}: " << name << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int RunBatch(const RenderOptions& options) {
  if (!CheckBatch(options)) return platform::ExitUsage;
  const uint32_t count = options.count;
  const uint32_t processors = std::max(1u, std::thread::hardware_concurrency());
  const uint32_t jobs = std::min(options.jobs > 0 ? options.jobs : processors, count);
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  // Ctrl+C while the batch runs lets each worker finish the landscape it is
  // on; the usual handling comes back afterwards.
  const hosts::CaughtStopSignals stop_signals({});

  void* shared = ::mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::cerr << "ombrith render: cannot share work between processes: " << std::strerror(errno) << "\n";
    return platform::ExitIoError;
  }
  auto* next = new (shared) std::atomic<uint32_t>(0);
  std::vector<Worker> workers = StartWorkers(options, jobs, *next);

  Tally tally(options);
  bool output_failed = false, forwarded = false;
  const auto start = std::chrono::steady_clock::now();
  const auto open_pipes = [&workers] {
    return std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.pipe >= 0; });
  };
  while (open_pipes()) {
    std::vector<Finished> reports = ReadReports(workers);
    if ((StopAsked() || output_failed) && !forwarded) {
      // Ctrl+C reaches the workers from the terminal; a signal sent to this
      // process alone is passed on.
      for (const Worker& w : workers) {
        if (w.pid > 0) ::kill(w.pid, SIGINT);
      }
      forwarded = true;
    }
    const std::string lines = tally.Take(reports);
    std::string error;
    if (!lines.empty() && !output_failed && !output::WriteOutputFile("-", lines, error)) {
      std::cerr << "ombrith render: cannot write " << error << "\n";
      output_failed = true;
    }
    if (progress) ShowProgress(tally.finished, count, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  bool failed = false;
  for (const Worker& w : workers) {
    int status = 0;
    if (w.pid > 0 && (::waitpid(w.pid, &status, 0) != w.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) failed = true;
  }
  ::munmap(shared, sizeof(std::atomic<uint32_t>));
  if (progress) std::fputc('\n', stderr);
  if (!tally.first_error.empty()) std::cerr << tally.first_error;
  if (output_failed || !tally.first_error.empty() || (failed && !StopAsked())) return platform::ExitIoError;
  if (tally.finished < count) {
    std::cerr << "ombrith render: stopped after " << tally.finished << " of " << count << " landscapes\n";
    return StopAsked() ? platform::ExitAfterSignal(SIGINT) : platform::ExitIoError;
  }
  return platform::ExitOk;
}

}  // namespace app
