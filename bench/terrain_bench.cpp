// One Generate as the command runs it on the map: clear, generate (with its
// 665 progress marks written into the progress window of the headless
// console), clamp; and its floor, the chain of random steps it cannot do
// without, timed beside it in every iteration.
#include <benchmark/benchmark.h>

#include <chrono>

#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The floor: a Generate's 66,555 dependent steps of the random source alone,
// each step's real made and kept, and nothing else.
void RandomChain(uint32_t& seed) {
  for (int32_t i = 0; i < terrain::PointsPerRun; ++i) {
    double r = terrain::StepRandom(seed);
    benchmark::DoNotOptimize(r);
  }
}

void BM_GenerateFloor(benchmark::State& state) {
  uint32_t seed = 0;
  for (auto _ : state) RandomChain(seed);
  benchmark::DoNotOptimize(seed);
}
BENCHMARK(BM_GenerateFloor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The time shown is the Generate's alone; x_floor is that time over the
// floor's, each iteration running both one after the other so that both
// meet the same machine.
void BM_Generate(benchmark::State& state) {
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  platform::StartRunTime();
  platform::StartConsole();
  terrain::Terrain.Roughness = static_cast<float>(state.range(0)) / 2.0f;
  platform::SetWindow(11, 6, 67, 17);
  Clock::duration generating{};
  Clock::duration floor{};
  uint32_t chain_seed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    platform::MoveCursor(1, 1);
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    terrain::ClampHeights();
    benchmark::DoNotOptimize(terrain::Terrain.HeightMap[64][64]);
    const auto generated = Clock::now();
    RandomChain(chain_seed);
    const auto chained = Clock::now();
    generating += generated - start;
    floor += chained - generated;
    state.SetIterationTime(std::chrono::duration<double>(generated - start).count());
  }
  benchmark::DoNotOptimize(chain_seed);
  state.counters["x_floor"] =
      std::chrono::duration<double>(generating) / std::chrono::duration<double>(floor);
  state.counters["ns_per_point"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * terrain::PointsPerRun,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::AttachHost(nullptr);
}
// Arguments are twice the roughness: smooth, normal, rough.
BENCHMARK(BM_Generate)
    ->UseManualTime()
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
