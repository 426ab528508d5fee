// What the user sees once the start-up checks have passed: the menu
// background and the splash box, the main loop, and the exit screen.
#pragma once

#include <array>
#include <string_view>

#include "textui/short_string.h"

namespace driver {

// The banner line of the splash box, by CoprocessorKind.
extern const std::array<textui::ShortString<20>, 5> CoprocessorBanner;

extern const std::string_view SplashCreditFirst;
extern const std::string_view SplashCreditSecond;
extern const std::string_view ExitCredit;  // row 1 of the exit screen, from column 26
extern const std::string_view DistributionNotice;

// The splash text for the coprocessor found at start-up.
textui::ShortString<255> SplashText();

void RunInteractive();

}  // namespace driver
