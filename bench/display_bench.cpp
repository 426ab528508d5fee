// The Display command's picture: a fresh drawing of the seed-0 landscape (mode
// set, palette, sky, 128 x 128 segments with their skirts, copy to the cache)
// and a cached one (mode set, palette, copy back).
#include <benchmark/benchmark.h>

#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

// The program after start-up and one Generate from seed 0 at this roughness.
void SetUpLandscape(hosts::HeadlessHost& host, float roughness) {
  platform::AttachHost(&host);
  driver::PowerOn();
  driver::PrepareForDrawing();
  terrain::Terrain.Roughness = roughness;
  terrain::GenerateTerrain();
  terrain::ClampHeights();
}

// Arguments are twice the roughness: smooth, normal, rough.
void BM_DrawLandscapeFresh(benchmark::State& state) {
  hosts::HeadlessHost host;
  SetUpLandscape(host, static_cast<float>(state.range(0)) / 2.0f);
  for (auto _ : state) {
    display::Display.ImageValid = false;
    display::DrawLandscape();
    benchmark::DoNotOptimize(platform::FrameMemory().bytes[32'000]);
  }
  platform::AttachHost(nullptr);
}
BENCHMARK(BM_DrawLandscapeFresh)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DrawLandscapeCached(benchmark::State& state) {
  hosts::HeadlessHost host;
  SetUpLandscape(host, 1.0f);
  display::DrawLandscape();
  for (auto _ : state) {
    display::DrawLandscape();
    benchmark::DoNotOptimize(platform::FrameMemory().bytes[32'000]);
  }
  platform::AttachHost(nullptr);
}
BENCHMARK(BM_DrawLandscapeCached)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
