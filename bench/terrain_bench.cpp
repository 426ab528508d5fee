// One Generate as the command runs it on the map: clear, generate (with its
// 665 progress marks written into the progress window of the headless
// console), clamp.
#include <benchmark/benchmark.h>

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

void BM_Generate(benchmark::State& state) {
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  platform::StartRunTime();
  platform::StartConsole();
  terrain::Terrain.Roughness = static_cast<float>(state.range(0)) / 2.0f;
  platform::SetWindow(11, 6, 67, 17);
  for (auto _ : state) {
    platform::MoveCursor(1, 1);
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    terrain::ClampHeights();
    benchmark::DoNotOptimize(terrain::Terrain.HeightMap[64][64]);
  }
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * terrain::PointsPerRun,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::AttachHost(nullptr);
}
// Arguments are twice the roughness: smooth, normal, rough.
BENCHMARK(BM_Generate)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
