#include "app/render_batch.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>
#include <vector>

#include "app/render_heightmap.h"
#include "hosts/common/output_file.h"
#include "platform/exit_status.h"

namespace app {
namespace {


std::atomic<bool> StopRequested{false};

extern "C" void RequestStop(int) { StopRequested.store(true); }

// Ctrl+C while the batch runs lets each worker finish the landscape it is
// on; the usual handling comes back afterwards.
class StopOnInterrupt {
 public:
  StopOnInterrupt() {
    StopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &interrupt_);
    sigaction(SIGTERM, &action, &terminate_);
  }
  ~StopOnInterrupt() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGTERM, &terminate_, nullptr);
  }
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction terminate_ {};
};

std::string Duration(double seconds) {
  const auto s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// One line, redrawn in place: a bar, the count, the rate and the time left.
void ShowProgress(uint32_t done, uint32_t total, double seconds) {
  constexpr int Width = 30;
  const int filled = static_cast<int>(static_cast<uint64_t>(done) * Width / total);
  const double rate = seconds > 0 ? done / seconds : 0;
  const std::string left = rate > 0 ? Duration((total - done) / rate) : "-";
  std::fprintf(stderr, "\r[%s%s] %u/%u  %.0f/s  %s left ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(Width - filled), '-').c_str(), done, total, rate, left.c_str());
  std::fflush(stderr);
}

// A worker's report of one finished landscape: its index in the batch and
// its statistics line (empty without --stats); or FailedIndex and the line
// that says what could not be written.
constexpr uint32_t FailedIndex = UINT32_MAX;
struct Finished {
  uint32_t index = 0;
  std::string stats;
};

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string Record(const Finished& finished) {
  std::string record(8, '\0');
  const auto length = static_cast<uint32_t>(finished.stats.size());
  std::memcpy(record.data(), &finished.index, 4);
  std::memcpy(record.data() + 4, &length, 4);
  return record + finished.stats;
}

// Takes the whole records at the front of buffer.
void TakeRecords(std::string& buffer, std::vector<Finished>& out) {
  std::size_t at = 0;
  while (buffer.size() - at >= 8) {
    Finished f;
    uint32_t length = 0;
    std::memcpy(&f.index, buffer.data() + at, 4);
    std::memcpy(&length, buffer.data() + at + 4, 4);
    if (buffer.size() - at - 8 < length) break;
    f.stats = buffer.substr(at + 8, length);
    out.push_back(std::move(f));
    at += 8 + length;
  }
  buffer.erase(0, at);
}

// A worker: takes the next landscape from the shared counter until none is
// left or a stop is asked for; reports each to the pipe. Its exit status is
// 0, or 1 when a file could not be written.
[[noreturn]] void Work(const RenderOptions& options, std::atomic<uint32_t>& next, int report) {
  // Every landscape needs the same memory again: the worker keeps it from one
  // to the next instead of giving it back and faulting it in anew, which cost
  // about 20 page faults and a quarter of its time a landscape.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const uint32_t first = options.settings.generations;
  int status = platform::ExitOk;
  for (;;) {
    const uint32_t i = next.fetch_add(1);
    if (i >= options.count || StopRequested.load()) break;
    const Landscape landscape = MakeLandscape(options.settings, first + i, options.out.has_value());
    std::string error;
    if (!WriteLandscapeFiles(options, landscape, FilesOf(options, landscape), error)) {
      // The batch says it once, whichever workers fail.
      WriteAll(report, Record({FailedIndex, error + "\n"}));
      status = platform::ExitIoError;
      next.store(options.count);  // the others stop too
      break;
    }
    WriteAll(report, Record({i, options.stats ? StatsJson(options, landscape) : std::string()}));
  }
  ::_exit(status);
}

}  // namespace

int RunBatch(const RenderOptions& options) {
  const uint32_t first = options.settings.generations;
  const uint32_t count = options.count;
  if (uint64_t{first} + count - 1 > UINT32_MAX) {
    std::cerr << "ombrith render: --generations " << first << " and --count " << count
              << " go past generation 4294967295\n";
    return platform::ExitUsage;
  }
  std::vector<std::string> names;
  if (options.out) names.push_back(*options.out);
  names.insert(names.end(), options.heightmaps.begin(), options.heightmaps.end());
  if (options.mesh) names.push_back(*options.mesh);
  for (const std::string& name : names) {
    if (!HasFileNameField(name)) {
      std::cerr << "ombrith render: with --count, every file name needs {n} or {seed}: " << name << "\n";
      return platform::ExitUsage;
    }
  }

  const uint32_t processors = std::max(1u, std::thread::hardware_concurrency());
  const uint32_t jobs = std::min(options.jobs > 0 ? options.jobs : processors, count);
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  StopOnInterrupt stop_on_interrupt;

  // Each worker is a process with a machine of its own; they share the
  // counter of the next landscape.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::cerr << "ombrith render: cannot share work between processes: " << std::strerror(errno) << "\n";
    return platform::ExitIoError;
  }
  auto* next = new (shared) std::atomic<uint32_t>(0);
  std::cout.flush();
  struct Worker {
    pid_t pid = -1;
    int pipe = -1;
    std::string buffer;
  };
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
      Work(options, *next, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      break;
    }
    worker.pid = pid;
    worker.pipe = fds[0];
  }

  // Statistics go out in the order of the generations, as soon as all before them are done.
  std::vector<std::string> stats(options.stats ? count : 0);
  std::vector<bool> done(count);
  uint32_t finished = 0, printed = 0;
  bool output_failed = false, forwarded = false;
  std::string first_error;
  const auto start = std::chrono::steady_clock::now();
  auto open_pipes = [&workers]() {
    return std::count_if(workers.begin(), workers.end(), [](const Worker& w) { return w.pipe >= 0; });
  };
  while (open_pipes() > 0) {
    std::vector<pollfd> polls;
    std::vector<Worker*> polled;
    for (Worker& w : workers) {
      if (w.pipe < 0) continue;
      polls.push_back({w.pipe, POLLIN, 0});
      polled.push_back(&w);
    }
    ::poll(polls.data(), polls.size(), 100);
    if (StopRequested.load() && !forwarded) {
      // Ctrl+C reaches the workers from the terminal; a signal sent to this
      // process alone is passed on.
      for (const Worker& w : workers) {
        if (w.pid > 0) ::kill(w.pid, SIGINT);
      }
      forwarded = true;
    }
    // Only the pipes that have something (or have closed): a read of any
    // other would wait for that worker while the rest queue up behind it.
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
    for (Finished& f : reports) {
      if (f.index == FailedIndex && first_error.empty()) first_error = f.stats;
      if (f.index >= count || done[f.index]) continue;
      done[f.index] = true;
      ++finished;
      if (options.stats) stats[f.index] = std::move(f.stats);
    }
    std::string lines;
    while (printed < count && done[printed]) {
      if (options.stats) lines += std::move(stats[printed]);
      ++printed;
    }
    std::string error;
    if (!lines.empty() && !output_failed && !hosts::WriteOutputFile("-", lines, error)) {
      std::cerr << "ombrith render: cannot write " << error << "\n";
      output_failed = true;
      StopRequested.store(true);
    }
    if (progress) ShowProgress(finished, count, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  bool failed = false;
  for (const Worker& w : workers) {
    int status = 0;
    if (w.pid > 0 && (::waitpid(w.pid, &status, 0) != w.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) failed = true;
  }
  ::munmap(shared, sizeof(std::atomic<uint32_t>));
  if (progress) std::fputc('\n', stderr);
  if (!first_error.empty()) std::cerr << first_error;
  if (output_failed || !first_error.empty() || (failed && !StopRequested.load())) return platform::ExitIoError;
  if (finished < count) {
    std::cerr << "ombrith render: stopped after " << finished << " of " << count << " landscapes\n";
    return StopRequested.load() ? platform::ExitAfterSignal(SIGINT) : platform::ExitIoError;
  }
  return platform::ExitOk;
}

}  // namespace app
