// The whole `ombrith render --out x.png` process as a user starts it: wall
// time from spawn to exit, and the peak resident memory of the child.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the binary once with these arguments; false when it did not exit with 0.
bool RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(OMBRITH_BINARY));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, OMBRITH_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_RenderProcess(benchmark::State& state) {
  char dir[] = "/tmp/ombrith-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const std::string out = std::string(dir) + "/x.png";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunOnce({"render", "--out", out})) {
      state.SkipWithError("ombrith render failed");
      break;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
  // The largest resident set of any child waited for so far: all of them were this command.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::remove(out.c_str());
  rmdir(dir);
}
BENCHMARK(BM_RenderProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
