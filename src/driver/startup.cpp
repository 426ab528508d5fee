#include "driver/startup.h"

#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/segment.h"
#include "driver/interactive_run.h"
#include "driver/main_loop.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "textui/mouse_input.h"
#include "textui/popup_list.h"
#include "textui/text_screen.h"

namespace driver {

std::array<textui::MenuItemText, 8> MainMenu{};

namespace {

constexpr uint32_t ImageBufferBytes = display::ImageBytes;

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
  display::ImageBuffer = platform::AllocateBlock(ImageBufferBytes);
  display::BuildPalette();
}

int RunOmbrith() {
  StartLayers();

  platform::ClearWindow();

  devices::SetVideoMode(platform::GraphicsMode);
  if (platform::VideoMode() != platform::GraphicsMode) {
    return StartupFailure("Requires 320x200x256 Color \"MCGA\" mode.");
  }
  devices::SetVideoMode(platform::TextMode);

  if (platform::LargestFreeBlock() < ImageBufferBytes) return StartupFailure("Not enough memory for OMBRITH.");
  display::ImageBuffer = platform::AllocateBlock(ImageBufferBytes);

  MainMenu = {"Generate ", "Display ", "Randomize ", "View ", "Edge ", "Settings ", "Quit ", ""};
  display::EdgeMode = display::SmartEdges;
  terrain::Roughness = 1.0f;
  terrain::ClearHeightMap();

  RunInteractive();

  devices::SetVideoMode(platform::TextMode);
  return platform::ExitOk;
}

void LoadProgram() {
  terrain::ResetTerrainState();
  display::ResetSceneState();
  display::ResetPaletteState();
  display::ResetSegmentState();
  textui::ResetTextScreenState();
  textui::ResetMouseInputState();
  textui::ResetPopupListState();
  ResetMainLoopState();
  MainMenu = {};
}

}  // namespace driver
