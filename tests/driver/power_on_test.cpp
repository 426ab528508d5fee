#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstring>
#include <thread>
#include <vector>

#include "devices/state.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/landscape_record.h"
#include "driver/startup.h"
#include "driver/state.h"
#include "hosts/headless/headless_host.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "platform/timing.h"
#include "support/machine_fixture.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"
#include "textui/state.h"

namespace {

using PowerOnTest = testing_support::MachineTest;

template <typename Record>
bool IsFresh(const Record& record) {
  return record == Record{};
}

// Everything a program run leaves behind, in every layer, is gone after a
// power-on: the machine and each layer's record are as a fresh start finds them.
TEST_F(PowerOnTest, EveryLayerStartsAfreshAndTheMachineWithTheNewSettings) {
  platform::PushKey({'a', 0x1E});
  platform::MouseMotion(40, 16);
  platform::PortOut(platform::SpeakerPort, 0x33);
  platform::Delay(100);
  platform::SetTextColor(14);
  platform::TextMemory()[10] = 'x';
  devices::Vga.RowOffset[5] = 1;
  terrain::Terrain.HeightMap[3][4] = 17;
  terrain::Terrain.RandomSeed = 0x1234;
  terrain::Terrain.Roughness = 2.0f;
  terrain::Terrain.ProgressCount = 600;
  display::Display.Palette[9] = 40;
  display::Display.EdgeMode = display::NoEdges;
  display::Display.ImageValid = true;
  display::Display.FillColor = 99;
  textui::TextUi.BoxTextColor = 4;
  textui::TextUi.ShadowColor = 255;
  textui::TextUi.ScreenStackDepth = 1;
  textui::TextUi.ScreenStack[1][0] = 'y';
  textui::TextUi.MousePresent = true;
  textui::TextUi.ListCursor = {12, 3};
  driver::Program.MainMenu[0] = "Generate ";
  driver::Program.MenuChoice = 255;
  driver::Program.QuitRequested = true;
  driver::NoteGenerate(0x5EED, 2.0f);
  driver::NoteView(1);
  driver::NoteDrawing();
  // Every record changed, so that a fresh one afterwards is the power-on's doing.
  for (const bool fresh :
       {IsFresh(devices::Vga), IsFresh(terrain::Terrain), IsFresh(display::Display),
        IsFresh(textui::TextUi), IsFresh(driver::Program), IsFresh(driver::Record)}) {
    ASSERT_FALSE(fresh);
  }

  platform::MachineSettings settings;
  settings.mouse = false;
  settings.free_memory = 64'000;
  PowerOn(settings);

  EXPECT_FALSE(platform::Machine().mouse);
  EXPECT_FALSE(platform::KeyBuffered());
  EXPECT_EQ(platform::Mouse().x, 320);
  EXPECT_EQ(platform::Mouse().y, 100);
  EXPECT_EQ(platform::PortIn(platform::SpeakerPort), platform::SpeakerPortAtPowerOn);
  EXPECT_EQ(platform::PortWrites(), 0u);
  EXPECT_EQ(platform::Now(), 0u);
  EXPECT_EQ(platform::TextAttribute(), 0x07);
  EXPECT_EQ(platform::TextMemory()[10], ' ');
  EXPECT_EQ(platform::VideoMode(), platform::TextMode);
  EXPECT_EQ(platform::LargestFreeBlock(), 64'000u);

  // Each layer's record is a fresh one: its defaults, as its definition writes them.
  EXPECT_TRUE(IsFresh(devices::Vga)) << "devices::Vga";
  EXPECT_TRUE(IsFresh(terrain::Terrain)) << "terrain::Terrain";
  EXPECT_TRUE(IsFresh(display::Display)) << "display::Display";
  EXPECT_TRUE(IsFresh(textui::TextUi)) << "textui::TextUi";
  EXPECT_TRUE(IsFresh(driver::Program)) << "driver::Program";
  EXPECT_TRUE(IsFresh(driver::Record)) << "driver::Record";
}

// What one landscape leaves: its heights, the seed after it, its picture.
struct Landscape {
  terrain::HeightGrid heights{};
  uint32_t seed_after = 0;
  std::array<uint8_t, platform::FrameBytes> frame{};
  bool operator==(const Landscape&) const = default;
};

struct Order {
  uint32_t seed;
  float roughness;
  uint8_t edges;
};

// A thread's own machine under a host of its own: power on, generate from the
// seed as the Generate command does, draw as Display does.
Landscape Make(const Order& order) {
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  driver::PrepareForDrawing();
  platform::SetWindow(11, 6, 67, 17);  // the progress marks go where Generate puts them
  terrain::Terrain.RandomSeed = order.seed;
  terrain::Terrain.Roughness = order.roughness;
  terrain::ClearHeightMap();
  terrain::GenerateTerrain();
  terrain::ClampHeights();
  display::Display.EdgeMode = order.edges;
  display::DrawLandscape();
  Landscape made;
  made.heights = terrain::Terrain.HeightMap;
  made.seed_after = terrain::Terrain.RandomSeed;
  std::memcpy(made.frame.data(), platform::FrameMemory().data(), made.frame.size());
  platform::AttachHost(nullptr);
  return made;
}

// Two threads make different landscapes at the same time, each many in a
// row so that their runs overlap; each gets exactly what one thread alone
// makes, and the thread that started them keeps its own machine untouched.
TEST(ThreadsOfTheirOwn, TwoThreadsAtOnceMakeWhatOneMakesAlone) {
  const std::array<std::vector<Order>, 2> orders = {{
      {{0, 1.0f, display::SmartEdges},
       {0x1234, 0.5f, display::BlackEdges},
       {0xDEADBEEF, 2.0f, display::NoEdges}},
      {{7, 2.0f, display::SmartEdges},
       {0x80000000, 1.0f, display::NoEdges},
       {0xFFFFFFFF, 0.5f, display::BlackEdges}},
  }};
  constexpr int Rounds = 6;

  std::array<std::vector<Landscape>, 2> alone;
  for (std::size_t t = 0; t < orders.size(); ++t) {
    for (const Order& order : orders[t]) alone[t].push_back(Make(order));
  }
  ASSERT_NE(alone[0][0], alone[1][0]);  // different landscapes, so a crossed state would show

  terrain::Terrain.RandomSeed = 0x5EED;
  terrain::Terrain.HeightMap[64][64] = 42;
  platform::FrameMemory()[100] = 7;

  std::array<std::vector<Landscape>, 2> together;
  std::barrier start(2);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < orders.size(); ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < Rounds; ++round) {
        for (const Order& order : orders[t]) together[t].push_back(Make(order));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (std::size_t t = 0; t < orders.size(); ++t) {
    ASSERT_EQ(together[t].size(), orders[t].size() * Rounds);
    for (std::size_t i = 0; i < together[t].size(); ++i) {
      EXPECT_TRUE(together[t][i] == alone[t][i % orders[t].size()])
          << "thread " << t << ", landscape " << i;
    }
  }
  EXPECT_EQ(terrain::Terrain.RandomSeed, 0x5EEDu);
  EXPECT_EQ(terrain::Terrain.HeightMap[64][64], 42);
  EXPECT_EQ(platform::FrameMemory()[100], 7);
}

}  // namespace
