#include "driver/main_loop.h"

#include <string>

#include "devices/speaker.h"
#include "devices/vga.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/landscape_record.h"
#include "driver/option_commands.h"
#include "driver/state.h"
#include "platform/bios.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"
#include "textui/input_codes.h"
#include "textui/menu_bar.h"
#include "textui/message_box.h"
#include "textui/mouse_input.h"
#include "textui/text_screen.h"

namespace driver {

namespace {

constexpr uint8_t CommandGenerate = 1;
constexpr uint8_t CommandDisplay = 2;
constexpr uint8_t CommandRandomize = 3;
constexpr uint8_t CommandView = 4;
constexpr uint8_t CommandEdge = 5;
constexpr uint8_t CommandSettings = 6;
constexpr uint8_t CommandQuit = 7;

// The title, a line of 64 blanks that sets the box's width (cut to 60), and
// 13 empty lines that hold the progress window.
const textui::MessageText GeneratingText{"Generating Ombrith\\" + std::string(64, ' ') +
                                         std::string(13, '\\')};

// The commands other than Quit run with the menu screen saved, and the
// screen comes back as it was when they end.
template <typename Command>
void WithScreenSaved(Command command) {
  textui::PushScreen();
  command();
  textui::PopScreen();
}

}  // namespace

int GenerateLandscape() {
  NoteGenerate(terrain::Terrain.RandomSeed, terrain::Terrain.Roughness);
  terrain::ClearHeightMap();
  terrain::GenerateTerrain();
  int clamped = 0;
  for (const auto& column : terrain::Terrain.HeightMap) {
    for (const int16_t h : column) clamped += h > terrain::MaxHeight || h < -terrain::MaxHeight;
  }
  terrain::ClampHeights();
  return clamped;
}

// The progress box and its window touch only the screen, clearing and
// clamping only the map: GenerateLandscape runs whole inside the window.
void Generate() {
  textui::ShowMessage(-1, -1, GeneratingText, true);
  platform::SetWindow(ProgressWindow.x1, ProgressWindow.y1, ProgressWindow.x2, ProgressWindow.y2);
  platform::SetTextColor(15);
  platform::SetBackColor(1);
  platform::ClearWindow();
  for (int i = 0; i < ProgressShades; ++i) platform::WriteChar(terrain::ProgressMark);
  platform::MoveCursor(1, 1);
  platform::SetTextColor(14);
  platform::SetBackColor(4);
  GenerateLandscape();
  platform::SetWindow(1, 1, platform::TextColumns, platform::TextRows);
  display::Display.ImageValid = false;
  devices::SpeakerSweep(180, 100, 1);
}

void Display() {
  NoteDrawing();
  display::DrawLandscape();
  uint8_t key = 0;
  do {
    key = textui::GetKeyOrClick(true, textui::EnterKey, textui::EnterKey);
  } while (key != ' ' && key != textui::EnterKey && key != textui::EscKey);
  devices::SetVideoMode(platform::TextMode);
  textui::CursorControl(0);
}

void Randomize() {
  textui::ShowMessage(platform::CursorColumn(), static_cast<int16_t>(platform::CursorRow() + 2),
                      "Randomizing...", false);
  terrain::SeedFromClock();
  platform::Delay(250);
}

void RunMainLoop() {
  Program.MenuChoice = CommandGenerate;
  Program.QuitRequested = false;
  do {
    if (Program.MenuChoice == textui::InputNone) Program.MenuChoice = CommandQuit;
    textui::SetBoxColors(1, 15, 0);
    textui::SetHighlightColors(14, 5);
    Program.MenuChoice = textui::MenuBar(1, Program.MenuChoice, Program.MainMenu);
    textui::SetBoxColors(15, 1, 0);
    switch (Program.MenuChoice) {
      case CommandGenerate: WithScreenSaved(Generate); break;
      case CommandDisplay: WithScreenSaved(Display); break;
      case CommandRandomize: WithScreenSaved(Randomize); break;
      case CommandView:
        WithScreenSaved([] {
          ChooseView();
          display::Display.ImageValid = false;
        });
        break;
      case CommandEdge:
        WithScreenSaved([] {
          ChooseEdges();
          display::Display.ImageValid = false;
        });
        break;
      case CommandSettings: WithScreenSaved(ChooseRoughness); break;
      case CommandQuit: Program.QuitRequested = true; break;
      default: break;  // Esc on the menu bar, or nothing the bar can return
    }
  } while (!Program.QuitRequested);
}

}  // namespace driver
