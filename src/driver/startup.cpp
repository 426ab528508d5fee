/*
 * Brings the program from a bare machine to its interactive run and back to text mode. RunOmbrith
 * starts the layers, checks the video mode and the free memory, sets the defaults and hands
 * control to RunInteractive; a failed check ends it early with a message and an exit status.
 * PrepareForDrawing shares the first step but makes no checks and builds the palette itself.
 * PowerOn puts the state records back to their start values, so it comes before either of them,
 * not after.
 */
#include "driver/startup.h"

#include "devices/state.h"
#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/interactive_run.h"
#include "driver/landscape_record.h"
#include "driver/state.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace driver {
namespace {

constexpr uint32_t ImageBufferBytes = display::ImageBytes;

// Hands back the exit status, so that a failed check can report and leave in one return statement.
int StartupFailure(std::string_view message) {
  platform::WriteLine();
  platform::WriteLine(message);
  return platform::ExitStartupFailed;
}

}  // namespace

void StartLayers() {
  platform::StartRunTime();
  platform::StartConsole();
  textui::InitTextUi();
  devices::InitVga();
}

void PrepareForDrawing() {
  StartLayers();
  display::Display.ImageBuffer = platform::AllocateBlock(ImageBufferBytes);
  display::BuildPalette();
}

int RunOmbrith() {
  StartLayers();

  platform::ClearWindow();

  // The check is made by trying: the mode is set and then read back, and a machine that cannot
  // show it reports another one.
  devices::SetVideoMode(platform::GraphicsMode);
  if (platform::VideoMode() != platform::GraphicsMode) {
    return StartupFailure("Requires 320x200x256 Color \"MCGA\" mode.");
  }
  devices::SetVideoMode(platform::TextMode);

  // Asked before the allocation, so that a shortage ends in a message and AllocateBlock is called
  // only when a block of this size is free.
  if (platform::LargestFreeBlock() < ImageBufferBytes)
    return StartupFailure("Not enough memory for OMBRITH.");
  display::Display.ImageBuffer = platform::AllocateBlock(ImageBufferBytes);

  Program.MainMenu = {"Generate ", "Display ",  "Randomize ", "View ",
                      "Edge ",     "Settings ", "Quit ",      ""};
  // Set before the run, since ChooseEdges opens its list on the current EdgeMode.
  display::Display.EdgeMode = display::SmartEdges;
  terrain::Terrain.Roughness = terrain::NormalRoughness;
  terrain::ClearHeightMap();

  RunInteractive();

  devices::SetVideoMode(platform::TextMode);
  return platform::ExitOk;
}

void PowerOn(const platform::MachineSettings& settings) {
  platform::ResetMachine(settings);
  devices::Vga = devices::VgaState{};
  terrain::Terrain = terrain::TerrainState{};
  // This drops the ImageBuffer pointer too, so the buffer has to be obtained again before anything
  // is drawn.
  display::Display = display::DisplayState{};
  textui::TextUi = textui::TextUiState{};
  Program = ProgramState{};
  Record = LandscapeRecord{};
}

}  // namespace driver
