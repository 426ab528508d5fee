// The text UI's drawing and the speaker sweep on the headless host: what one
// box, one bar, one save and restore cost, and what one busy-wait iteration
// of the chirp costs us against the 4 us of emulated time it stands for.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "devices/speaker.h"
#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/timing.h"
#include "textui/menu_bar.h"
#include "textui/message_box.h"
#include "textui/text_screen.h"

namespace {

// A fresh machine with the console and the text UI up, for one benchmark.
class TextUiMachine {
 public:
  TextUiMachine() {
    platform::AttachHost(&host);
    driver::PowerOn();
    platform::StartRunTime();
    platform::StartConsole();
    textui::InitTextUi();
  }
  ~TextUiMachine() { platform::AttachHost(nullptr); }
  TextUiMachine(const TextUiMachine&) = delete;
  TextUiMachine& operator=(const TextUiMachine&) = delete;

  hosts::HeadlessHost host;
};

void BM_ShowMessageFifteenCentredLines(benchmark::State& state) {
  TextUiMachine machine;
  std::string text = "A title of some length\\";
  for (int k = 2; k <= 15; ++k) text += std::string(static_cast<std::size_t>(4 * k), 'x') + "\\";
  text.pop_back();
  textui::SetBoxColors(15, 1, 0);
  for (auto _ : state) {
    textui::ShowMessage(-1, -1, text, true);
    benchmark::DoNotOptimize(textui::GetScreenChar(40, 10));
  }
}
BENCHMARK(BM_ShowMessageFifteenCentredLines)->Unit(benchmark::kMicrosecond);

void BM_MenuBarDrawOnly(benchmark::State& state) {
  TextUiMachine machine;
  const std::array<textui::MenuItemText, 8> menu = {"Generate ", "Display ",  "Randomize ", "View ",
                                                    "Edge ",     "Settings ", "Quit ",      ""};
  for (auto _ : state) benchmark::DoNotOptimize(textui::MenuBar(1, 131, menu));
}
BENCHMARK(BM_MenuBarDrawOnly)->Unit(benchmark::kMicrosecond);

void BM_PushAndPopScreen(benchmark::State& state) {
  TextUiMachine machine;
  for (auto _ : state) {
    textui::PushScreen();
    textui::PopScreen();
    benchmark::DoNotOptimize(textui::GetScreenChar(1, 1));
  }
}
BENCHMARK(BM_PushAndPopScreen);

void BM_GenerateChirp(benchmark::State& state) {
  TextUiMachine machine;
  for (auto _ : state) {
    devices::SpeakerSweep(180, 100, 1);
    state.PauseTiming();
    machine.host.ClearLogs();
    state.ResumeTiming();
  }
  state.counters["ns_per_iteration"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 22'480,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateChirp)->Unit(benchmark::kMicrosecond);

}  // namespace
