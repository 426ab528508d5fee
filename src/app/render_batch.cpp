#include "app/render_batch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "app/render_heightmap.h"
#include "hosts/common/output_file.h"
#include "platform/exit_status.h"

namespace app {
namespace {

constexpr uint32_t MachinesPerProcess = 1;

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

struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> stats;  // a landscape's line, once it is done
  std::vector<bool> done;
  uint32_t finished = 0;
  uint32_t running = 0;
  bool failed = false;
};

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
  // The machine and the program still keep one state for the process: one
  // worker, until each thread has a machine of its own.
  const uint32_t jobs = std::min({options.jobs > 0 ? options.jobs : processors, count, MachinesPerProcess});
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  StopOnInterrupt stop_on_interrupt;

  Shared shared;
  shared.stats.resize(options.stats ? count : 0);
  shared.done.resize(count);
  std::atomic<uint32_t> next{0};
  auto work = [&]() {
    for (;;) {
      const uint32_t i = next.fetch_add(1);
      if (i >= count || StopRequested.load()) break;
      const Landscape landscape = MakeLandscape(options.settings, first + i, options.out.has_value());
      const bool written = WriteLandscapeFiles(options, landscape, FilesOf(options, landscape));
      std::lock_guard<std::mutex> hold(shared.lock);
      if (!written) {
        shared.failed = true;
        StopRequested.store(true);
      } else {
        if (options.stats) shared.stats[i] = StatsJson(options, landscape);
        shared.done[i] = true;
        ++shared.finished;
      }
      shared.changed.notify_one();
    }
    std::lock_guard<std::mutex> hold(shared.lock);
    --shared.running;
    shared.changed.notify_one();
  };
  std::vector<std::thread> workers;
  shared.running = jobs;
  for (uint32_t j = 0; j < jobs; ++j) workers.emplace_back(work);

  // Statistics go out in the order of the generations, as soon as all before them are done.
  const auto start = std::chrono::steady_clock::now();
  uint32_t printed = 0;
  bool output_failed = false;
  {
    std::unique_lock<std::mutex> hold(shared.lock);
    for (;;) {
      shared.changed.wait_for(hold, std::chrono::milliseconds(100));
      std::string lines;
      while (printed < count && shared.done[printed]) {
        if (options.stats) lines += std::move(shared.stats[printed]);
        ++printed;
      }
      const uint32_t finished = shared.finished;
      const bool over = shared.running == 0;
      hold.unlock();
      std::string error;
      if (!lines.empty() && !output_failed && !hosts::WriteOutputFile("-", lines, error)) {
        std::cerr << "ombrith render: cannot write " << error << "\n";
        output_failed = true;
        StopRequested.store(true);
      }
      if (progress) {
        ShowProgress(finished, count, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      hold.lock();
      if (over) break;
    }
  }
  for (std::thread& worker : workers) worker.join();
  if (progress) std::fputc('\n', stderr);
  if (shared.failed || output_failed) return platform::ExitIoError;
  if (shared.finished < count) {
    std::cerr << "ombrith render: stopped after " << shared.finished << " of " << count << " landscapes\n";
    return platform::ExitAfterSignal(SIGINT);
  }
  return platform::ExitOk;
}

}  // namespace app
