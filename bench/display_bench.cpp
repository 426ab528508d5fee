// The Display command's picture: a fresh drawing of the seed-0 landscape (mode
// set, palette, sky, 128 x 128 segments with their skirts, copy to the cache)
// and a cached one (mode set, palette, copy back); and the fresh drawing's
// floor, the replay of the very pixel stores it makes, timed beside it in
// every iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "devices/vga.h"
#include "display/drawing.h"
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

using Clock = std::chrono::steady_clock;

struct PixelStore {
  uint16_t offset;
  uint8_t colour;
};

// The drawing's own pixels, taken down in the order it stores them, the sky's
// rows one pixel at a time.
struct RecordedPixels {
  std::vector<PixelStore>* stores;
  void Store(std::size_t offset, uint8_t colour) {
    stores->push_back({static_cast<uint16_t>(offset), colour});
  }
  void Row(int16_t y, uint8_t colour) {
    for (int x = 0; x < platform::FrameWidth; ++x)
      Store(static_cast<std::size_t>(y * platform::FrameWidth + x), colour);
  }
};

// The stores the drawing of the map as it stands makes. It draws nowhere:
// the state it leaves (the fill colour) is the drawing's own.
std::vector<PixelStore> RecordStores() {
  std::vector<PixelStore> stores;
  RecordedPixels recorder{&stores};
  display::drawing::DrawPicture(recorder);
  return stores;
}

// The floor: the same stores into the frame, one after another, and nothing else.
void Replay(const std::vector<PixelStore>& stores) {
  uint8_t* const frame = platform::FrameMemory().data();
  for (const PixelStore& s : stores) frame[s.offset] = s.colour;
  benchmark::ClobberMemory();
}

// Arguments are twice the roughness: smooth, normal, rough. The time shown
// is the drawing's alone; x_floor is that time over the replay's.
void BM_DrawLandscapeFresh(benchmark::State& state) {
  hosts::HeadlessHost host;
  SetUpLandscape(host, static_cast<float>(state.range(0)) / 2.0f);
  const std::vector<PixelStore> stores = RecordStores();
  Clock::duration drawing{};
  Clock::duration floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    display::Display.ImageValid = false;
    display::DrawLandscape();
    benchmark::DoNotOptimize(platform::FrameMemory().bytes[32'000]);
    const auto drawn = Clock::now();
    Replay(stores);
    const auto replayed = Clock::now();
    drawing += drawn - start;
    floor += replayed - drawn;
    state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
  }
  state.counters["x_floor"] =
      std::chrono::duration<double>(drawing) / std::chrono::duration<double>(floor);
  state.counters["stores"] = static_cast<double>(stores.size());
  platform::AttachHost(nullptr);
}
BENCHMARK(BM_DrawLandscapeFresh)
    ->UseManualTime()
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_DrawLandscapeFloor(benchmark::State& state) {
  hosts::HeadlessHost host;
  SetUpLandscape(host, static_cast<float>(state.range(0)) / 2.0f);
  const std::vector<PixelStore> stores = RecordStores();
  for (auto _ : state) Replay(stores);
  state.counters["stores"] = static_cast<double>(stores.size());
  platform::AttachHost(nullptr);
}
BENCHMARK(BM_DrawLandscapeFloor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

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
BENCHMARK(BM_DrawLandscapeCached)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
