// The window's own work for one frame and for one screenshot: drawing the
// VGA screen as pixels and scaling it sharply. (Start-up, idle CPU and key
// latency of the whole program under Xvfb: bench/window_e2e.sh.)
#include <benchmark/benchmark.h>

#include "hosts/window/screenshot.h"
#include "output/vga_screen.h"
#include "platform/bios.h"

namespace {

// Character and attribute bytes alternate, so i / 2 is the cell's index. Both factors are odd, so
// each byte runs through 256 different values before it repeats: cell 37 gets the character 37 * 7
// = 259, cut to 3.
output::ScreenState BusyText() {
  output::ScreenState s;
  s.mode = platform::TextMode;
  for (std::size_t i = 0; i < s.text.size(); i += 2) {
    s.text[i] = static_cast<uint8_t>(i / 2 * 7);
    s.text[i + 1] = static_cast<uint8_t>(i / 2 * 13);
  }
  s.cursor = {12, 40, platform::NormalCursorShape};
  return s;
}

output::ScreenState BusyFrame() {
  output::ScreenState s;
  s.mode = platform::GraphicsMode;
  // Multiplying before the integer division makes neighbours differ by 4 or 5: the first pixels
  // are 0, 4, 8, 13, 17.
  for (std::size_t i = 0; i < s.frame.size(); ++i) s.frame[i] = static_cast<uint8_t>(i * 31 / 7);
  // Palette components stay within 0 to 63, the VGA DAC's six bits.
  for (std::size_t i = 0; i < s.dac.size(); ++i) s.dac[i] = static_cast<uint8_t>(i % 64);
  return s;
}

void BM_DrawTextScreen(benchmark::State& state) {
  const output::ScreenState s = BusyText();
  // Kept outside the loop, so each iteration draws into the same picture.
  output::Picture p;
  for (auto _ : state) {
    output::DrawScreen(s, true, p);
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_DrawTextScreen);

void BM_DrawGraphicsScreen(benchmark::State& state) {
  const output::ScreenState s = BusyFrame();
  output::Picture p;
  for (auto _ : state) {
    output::DrawScreen(s, true, p);
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_DrawGraphicsScreen);

void BM_ScaleTextForScreenshot(benchmark::State& state) {
  // Drawn once before the loop, so that only the scaling is timed.
  const output::Picture p = output::DrawScreen(BusyText(), true);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        output::ScaleSharp(p, hosts::ScreenshotWidth, hosts::ScreenshotHeight));
}
BENCHMARK(BM_ScaleTextForScreenshot)->Unit(benchmark::kMillisecond);

void BM_ScreenshotPng(benchmark::State& state) {
  const output::ScreenState s = BusyFrame();
  // Times the whole way from screen state to PNG.
  for (auto _ : state) benchmark::DoNotOptimize(hosts::ScreenshotPng(s, true));
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

}  // namespace
