// The whole `ombrith render` process as a user starts it: wall time from
// spawn to exit and the peak resident memory of the child; side by side with
// the yardstick, a plain C program that makes the same picture with libpng at
// its defaults (goal: at most 0.75 of its time, a file no larger than its);
// and a batch of 2,000 pictures against 2,000 single renders run by xargs -P
// over every processor (goal: at most 0.25 of their time). And the picture of
// a finer landscape drawn at 4097 points a side, beside one pass of stores
// over a frame of its size; and the refinement of a landscape to that size, on
// one thread and on every processor, beside its floor, one pass of stores over
// the same grid (goal: at most 3 times the floor on one thread).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/render/model/fine_picture.h"
#include "app/render/model/landscape.h"
#include "app/render/model/refine.h"
#include "app/render/model/refine_rows.h"
#include "bench_process.h"
#include "support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::FileSize;

// The wall time of one run, or a negative one when it did not exit with 0.
double RunOnce(const std::vector<std::string>& args) { return bench::RunOnce(args).seconds; }

void BM_RenderProcess(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string out = dir.File("x.png");
  double peak = 0;
  for (auto _ : state) {
    const bench::Ran ran = bench::RunOnce({OMBRITH_BINARY, "render", "--out", out});
    if (ran.seconds < 0) {
      state.SkipWithError("ombrith render failed");
      break;
    }
    peak = std::max(peak, ran.peak_mb);
    state.SetIterationTime(ran.seconds);
  }
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_RenderProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ours and theirs in turn, each iteration, so that a drift of the machine's
// speed moves both; the time shown is ours, the ratio (against the goal) that
// of the sums. Each side gives its wall time, or a negative one when it
// failed (and may say why). The total of ours, or a negative one after a
// failure.
template <typename Ours, typename Theirs>
double TimeSideBySide(benchmark::State& state, double goal, Ours ours, Theirs theirs) {
  double ours_total = 0, theirs_total = 0;
  for (auto _ : state) {
    const double a = ours();
    const double b = theirs();
    if (a < 0 || b < 0) {
      if (!state.error_occurred()) state.SkipWithError("a process failed");
      return -1;
    }
    ours_total += a;
    theirs_total += b;
    state.SetIterationTime(a);
  }
  state.counters["ratio"] = ours_total / theirs_total;
  state.counters["goal_ratio"] = goal;
  return ours_total;
}

void BM_RenderProcessVsLibpng(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string ours = dir.File("ombrith.png"), theirs = dir.File("libpng.png");
  TimeSideBySide(
      state, 0.75,
      [&] {
        return RunOnce({OMBRITH_BINARY, "render", "--out", ours});
      },
      [&] {
        return RunOnce({RENDER_YARDSTICK, theirs});
      });
  state.counters["bytes_ombrith"] = FileSize(ours);
  state.counters["bytes_libpng"] = FileSize(theirs);
}
BENCHMARK(BM_RenderProcessVsLibpng)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Each iteration in a fresh folder, made before the batch and holding the
// singles' files beside the batch's.
void BM_BatchVsSingleProcesses(benchmark::State& state) {
  constexpr int Pictures = 2000;
  const std::string processors = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  std::optional<testing_support::TempDir> dir;
  const double batch_total = TimeSideBySide(
      state, 0.25,
      [&] {
        dir.emplace();
        return RunOnce({OMBRITH_BINARY, "render", "--count", std::to_string(Pictures), "--out",
                        dir->File("batch-{n}.png")});
      },
      [&] {
        return RunOnce({"/bin/sh", "-c",
                        "seq 1 " + std::to_string(Pictures) + " | xargs -P " + processors +
                            " -I{} " + OMBRITH_BINARY + " render --generations {} --out " +
                            dir->File("single-{}.png")});
      });
  if (batch_total > 0) {
    state.counters["pictures_per_s"] =
        benchmark::Counter(Pictures * static_cast<double>(state.iterations()) / batch_total);
  }
}
BENCHMARK(BM_BatchVsSingleProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The picture of the landscape of seed 0 at 4097 points a side (10240 x
// 6400), on one thread and on every processor; the time shown is the
// drawing's alone, x_floor that time over a single memset of a frame of the
// same size (already in memory), timed beside it in every iteration.
void BM_DrawFinePicture4097(benchmark::State& state) {
  app::RenderSettings settings;
  settings.size = app::LargestSize;
  settings.roughness = static_cast<app::Roughness>(state.range(1));
  const app::Landscape landscape = app::MakeLandscape(settings, 1, false);
  const auto threads = static_cast<unsigned>(state.range(0));
  const float roughness = state.range(1) == 0 ? 0.5f : state.range(1) == 1 ? 1.0f : 2.0f;
  std::vector<uint8_t> frame(std::size_t{10240} * 6400, 1);
  Clock::duration drawing{};
  Clock::duration floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const app::IndexedPicture picture =
        app::DrawFinePicture(landscape.fine, settings.edges, roughness, threads);
    benchmark::DoNotOptimize(picture.pixels.data());
    const auto drawn = Clock::now();
    std::memset(frame.data(), static_cast<int>(state.iterations() & 0x7f), frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
    const auto stored = Clock::now();
    drawing += drawn - start;
    floor += stored - drawn;
    state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
  }
  state.counters["x_floor"] =
      std::chrono::duration<double>(drawing) / std::chrono::duration<double>(floor);
}
// Arguments: threads (0 for one a processor), roughness (0 smooth, 1 normal, 2 rough).
BENCHMARK(BM_DrawFinePicture4097)
    ->UseManualTime()
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor of a refinement: every point of the grid stored once, and
// nothing else. The grid is the one refined, so that both find it alike:
// its memory the process's already, wherever it is in the caches.
void StoreOnce(app::FineGrid& grid, float value) {
  std::fill(grid.heights.begin(), grid.heights.end(), value);
  benchmark::ClobberMemory();
}

void BM_Refine4097Floor(benchmark::State& state) {
  app::FineGrid grid;
  grid.size = app::LargestSize;
  grid.heights.resize(static_cast<std::size_t>(grid.size) * static_cast<std::size_t>(grid.size));
  float value = 0;
  for (auto _ : state) StoreOnce(grid, value += 1.0f);
}
BENCHMARK(BM_Refine4097Floor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The landscape of seed 0x600DF00D, rough, refined into the same grid each
// time, on the number of threads given (0 for one a processor), and the floor
// timed beside it in every iteration; the time shown is the refinement's
// alone, x_floor that time over the floor's.
void BM_Refine4097(benchmark::State& state) {
  app::RenderSettings settings;
  settings.seed = 0x600DF00D;
  settings.roughness = app::Roughness::Rough;
  const app::Landscape landscape = app::MakeLandscape(settings, 1, false);
  const auto threads = static_cast<unsigned>(state.range(0));
  app::FineGrid grid;
  const app::refine_rows::RowOps& rows = app::refine_rows::Fastest();
  // Once before the clock, so that the grid is there.
  app::refine_rows::RefineWith(rows, landscape.heights, landscape.seed_before, 2.0f,
                               app::LargestSize, threads, grid);
  Clock::duration refining{}, floor{};
  float value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    app::refine_rows::RefineWith(rows, landscape.heights, landscape.seed_before, 2.0f,
                                 app::LargestSize, threads, grid);
    benchmark::ClobberMemory();
    const auto refined = Clock::now();
    StoreOnce(grid, value += 1.0f);
    const auto stored = Clock::now();
    refining += refined - start;
    floor += stored - refined;
    state.SetIterationTime(std::chrono::duration<double>(refined - start).count());
  }
  state.counters["x_floor"] =
      std::chrono::duration<double>(refining) / std::chrono::duration<double>(floor);
  state.counters["goal_x_floor"] = 3;
  state.SetLabel(rows.name);
}
BENCHMARK(BM_Refine4097)
    ->UseManualTime()
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
