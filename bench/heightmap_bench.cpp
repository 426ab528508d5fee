// The files of the finest landscape as a user asks for them, whole processes:
// the 16-bit height map beside its yardstick, a plain C program that reads
// the same samples and writes them with libpng at its defaults (goal: at most
// 0.4 of its time, a file no larger than its); and the peak resident memory
// of a render of each kind of file at 4097 points a side, and of one render
// of them all (goal: under 400 MB, meshes of gigabytes included); and how
// busy a batch of 1025-point height maps keeps the processors it may use.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_process.h"
#include "support/child_process.h"

namespace {

using bench::FileSize;
using bench::Ran;
using bench::RunOnce;

// Ours and theirs in turn each iteration, so that a drift of the machine's
// speed moves both; the time shown is ours, the ratio that of the sums.
void BM_HeightMap4097VsLibpng(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string samples = dir.File("samples.pgm"), ours = dir.File("ombrith.png"),
                    theirs = dir.File("libpng.png");
  if (RunOnce({OMBRITH_BINARY, "render", "--size", "4097", "--heightmap", samples}).seconds < 0) {
    state.SkipWithError("cannot make the samples");
    return;
  }
  double ours_total = 0, theirs_total = 0, peak = 0;
  for (auto _ : state) {
    const Ran a = RunOnce({OMBRITH_BINARY, "render", "--size", "4097", "--heightmap", ours});
    const Ran b = RunOnce({HEIGHTMAP_YARDSTICK, samples, theirs});
    if (a.seconds < 0 || b.seconds < 0) {
      state.SkipWithError("a process failed");
      return;
    }
    ours_total += a.seconds;
    theirs_total += b.seconds;
    peak = std::max(peak, a.peak_mb);
    state.SetIterationTime(a.seconds);
  }
  state.counters["ratio"] = ours_total / theirs_total;
  state.counters["goal_ratio"] = 0.4;
  state.counters["bytes_ombrith"] = FileSize(ours);
  state.counters["bytes_libpng"] = FileSize(theirs);
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_HeightMap4097VsLibpng)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

struct Output {
  const char* label;
  // Each option with the name of its file.
  std::vector<std::pair<std::string, std::string>> files;
};

const Output Outputs[] = {
    {"picture", {{"--out", "out.png"}}},
    {"heightmap.png", {{"--heightmap", "out.png"}}},
    {"heightmap.pgm", {{"--heightmap", "out.pgm"}}},
    {"heightmap.r16", {{"--heightmap", "out.r16"}}},
    {"heightmap.csv", {{"--heightmap", "out.csv"}}},
    {"heightmap.json", {{"--heightmap", "out.json"}}},
    {"texture", {{"--texture", "out.png"}}},
    {"normal map", {{"--normal-map", "out.png"}}},
    {"mesh.glb", {{"--mesh", "out.glb"}}},
    {"mesh.gltf", {{"--mesh", "out.gltf"}}},
    {"mesh.obj", {{"--mesh", "out.obj"}}},
    {"mesh.stl", {{"--mesh", "out.stl"}}},
    {"all together",
     {{"--out", "picture.png"},
      {"--heightmap", "height.png"},
      {"--heightmap", "height.pgm"},
      {"--heightmap", "height.r16"},
      {"--heightmap", "height.csv"},
      {"--heightmap", "height.json"},
      {"--texture", "texture.png"},
      {"--normal-map", "normals.png"},
      {"--mesh", "mesh.glb"}}},
};

// One render of its files, its peak resident memory against the goal.
void BM_FinestOutputMemory(benchmark::State& state) {
  const Output& output = Outputs[state.range(0)];
  state.SetLabel(output.label);
  for (auto _ : state) {
    testing_support::TempDir dir;
    std::vector<std::string> args = {OMBRITH_BINARY, "render", "--size", "4097"};
    for (const auto& [option, name] : output.files) {
      args.push_back(option);
      args.push_back(dir.File(name));
    }
    const Ran ran = RunOnce(args);
    if (ran.seconds < 0) {
      state.SkipWithError("the render failed");
      return;
    }
    double bytes = 0;
    for (const auto& file : output.files) bytes += FileSize(dir.File(file.second));
    state.SetIterationTime(ran.seconds);
    state.counters["peak_rss_MB"] = ran.peak_mb;
    state.counters["goal_MB"] = 400;
    state.counters["files_MB"] = bytes / (1 << 20);
  }
}
BENCHMARK(BM_FinestOutputMemory)
    ->DenseRange(0, std::size(Outputs) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The processor time of a batch and its workers over its wall time on every
// processor it may run on: how much of the machine the batch keeps busy.
void BM_HeightMapBatch1025Busy(benchmark::State& state) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const double processors = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  double busy_total = 0;
  int runs = 0;
  for (auto _ : state) {
    testing_support::TempDir dir;
    const Ran ran = RunOnce({OMBRITH_BINARY, "render", "--size", "1025", "--count",
                             std::to_string(4 * static_cast<int>(processors)), "--heightmap",
                             dir.File("{n}.png")});
    if (ran.seconds < 0) {
      state.SkipWithError("the batch failed");
      return;
    }
    busy_total += ran.cpu_seconds / (ran.seconds * processors);
    ++runs;
    state.SetIterationTime(ran.seconds);
  }
  state.counters["busy"] = runs > 0 ? busy_total / runs : 0;
  state.counters["goal_busy"] = 0.85;
  state.counters["processors"] = processors;
}
BENCHMARK(BM_HeightMapBatch1025Busy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
