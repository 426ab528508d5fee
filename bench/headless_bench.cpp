// The headless host over a long session, as a user runs it: 100,000
// Generates from one --keys-file, with a look at the picture and long moves
// of the pointer every hundredth, and the peak resident memory of the
// process, which must stay under 64 MB however long the script.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int Generates = 100'000;
constexpr double PeakGoalMegabytes = 64;

// Runs the binary with its input and error output out of the way; false
// when it could not be started. usage is the child's own.
bool RunMeasured(const std::vector<std::string>& args, int& status, rusage& usage) {
  std::vector<char*> argv{const_cast<char*>(OMBRITH_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, OMBRITH_BINARY, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started && wait4(pid, &status, 0, &usage) == pid;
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
    if (!RunMeasured({"--ui", "headless", "--keys-file", script_path}, status, usage) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the session did not end with status 0");
      break;
    }
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  state.counters["peak_rss_MB"] = peak;
  state.counters["goal_MB"] = PeakGoalMegabytes;
  if (peak >= PeakGoalMegabytes) state.SkipWithError("peak resident memory at or over the 64 MB goal");
  std::remove(script_path.c_str());
  rmdir(dir);
}
BENCHMARK(BM_HeadlessLongSession)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
