// The option commands: each opens a list under its menu item and acts on the
// choice. They draw over the menu screen; the main loop restores it.
#pragma once

#include <array>

namespace driver {

// Indexed 1 to 3 like the options of the Settings list; entry 0 is unused.
extern const std::array<float, 4> RoughnessTable;

void ChooseEdges();      // sets EdgeMode
void ChooseRoughness();  // sets Roughness
void ChooseView();       // flips or inverts the height map

}  // namespace driver
