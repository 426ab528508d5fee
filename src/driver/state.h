// The program driver's state: the main menu and where it stands. One record
// per thread that runs a program, its start values written here once.
#pragma once

#include <array>
#include <cstdint>

#include "textui/menu_bar.h"

namespace driver {

struct ProgramState {
  // The seven commands of the menu bar and the empty slot that ends them,
  // filled by the start-up.
  std::array<textui::MenuItemText, 8> MainMenu{};

  uint8_t MenuChoice = 1;  // the item the menu bar returned last and highlights next; 255 after Esc
  bool QuitRequested = false;

  bool operator==(const ProgramState&) const = default;
};

extern thread_local constinit ProgramState Program;

}  // namespace driver
