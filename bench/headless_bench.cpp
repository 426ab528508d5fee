// The headless host over a long session, as a user runs it: 100,000
// Generates from one --keys-file, with a look at the picture and long moves
// of the pointer every hundredth, and the peak resident memory of the
// process, which must stay under 64 MB however long the script. And long
// motions against the edge, which must cost what the steps that move the
// pointer cost.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

constexpr int Generates = 100'000;
constexpr double PeakGoalMegabytes = 64;

// Runs the binary with its input and error output out of the way; false
// when it could not be started. status is its exit status (or 128 + signal),
// usage the child's own.
bool RunMeasured(const std::vector<std::string>& args, int& status, rusage& usage) {
  std::vector<std::string> argv{OMBRITH_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  testing_support::SpawnOptions options;
  options.out = testing_support::Sink::Inherit();
  options.err = testing_support::Sink::Discard();
  options.timeout = std::chrono::minutes(30);
  const testing_support::ProcessResult result = testing_support::Run(argv, options);
  status = result.status;
  usage = result.usage;
  return result.status >= 0;
}

// The sounds and mode changes of every Generate and Display, and the
// pointer's long moves (8,000 of 10,000 cells), were what grew before.
void BM_HeadlessLongSession(benchmark::State& state) {
  char dir[] = "/tmp/ombrith-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const std::string script_path = std::string(dir) + "/keys";
  {
    std::ofstream script(script_path);
    script << "{Space}\n";
    for (int i = 0; i < Generates; ++i) {
      if (i % 100 == 0) {
        script << "gd{Esc}";
        for (int k = 0; k < 4; ++k) script << "{MouseRight 10000}{MouseLeft 10000}";
        script << "\n";
      } else {
        script << "g";
      }
    }
    script << "\nq{Space}\n";
  }
  double peak = 0;
  for (auto _ : state) {
    int status = 0;
    rusage usage{};
    if (!RunMeasured({"--ui", "headless", "--keys-file", script_path}, status, usage) ||
        status != 0) {
      state.SkipWithError("the session did not end with status 0");
      break;
    }
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  state.counters["peak_rss_MB"] = peak;
  state.counters["goal_MB"] = PeakGoalMegabytes;
  if (peak >= PeakGoalMegabytes)
    state.SkipWithError("peak resident memory at or over the 64 MB goal");
  std::remove(script_path.c_str());
  rmdir(dir);
}
BENCHMARK(BM_HeadlessLongSession)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int MotionPairs = 100'000;
constexpr double HeldMotionGoal = 1.5;

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of a script of the pair of motions given, MotionPairs times
// over, at the splash, which never takes the pointer home; < 0 when it failed.
double MotionCpu(const std::string& dir, const std::string& pair) {
  const std::string path = dir + "/motion";
  {
    std::ofstream script(path);
    for (int i = 0; i < MotionPairs; ++i) script << pair;
  }
  int status = 0;
  rusage usage{};
  const bool ran = RunMeasured({"--ui", "headless", "--keys-file", path}, status, usage) &&
                   WIFEXITED(status) && WEXITSTATUS(status) == 3;
  std::remove(path.c_str());
  return ran ? CpuSeconds(usage) : -1;
}

// Across the driver's range and on into the edge for ten thousand cells each
// way, beside the same motion cut to the 80 cells that move the pointer (the
// first move left runs into the edge after 40 either way): the held cells
// must cost next to nothing.
void BM_HeadlessHeldMotion(benchmark::State& state) {
  char dir[] = "/tmp/ombrith-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  double held = 0, moving = 0;
  for (auto _ : state) {
    held = MotionCpu(dir, "{MouseLeft 10000}{MouseRight 10000}");
    moving = MotionCpu(dir, "{MouseLeft 80}{MouseRight 80}");
    if (held < 0 || moving < 0) {
      state.SkipWithError("a motion script did not end with status 3");
      break;
    }
  }
  rmdir(dir);
  state.counters["cpu_s"] = held;
  state.counters["moving_cpu_s"] = moving;
  state.counters["x_floor"] = moving > 0 ? held / moving : 0;
  state.counters["goal_x"] = HeldMotionGoal;
  if (moving > 0 && held / moving > HeldMotionGoal)
    state.SkipWithError("held motion costs more than its moving steps");
}
BENCHMARK(BM_HeadlessHeldMotion)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
