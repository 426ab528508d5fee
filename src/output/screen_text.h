// The text screen as a user reads it: 25 lines of 80 characters, code page 437
// shown as Unicode.
#pragma once

#include <string>
#include <vector>

namespace output {

// The lines the screen shows now, trailing blanks kept. In graphics mode the
// text screen shows nothing, so every line is blank.
std::vector<std::string> ScreenLines();

// The lines joined, each ended by a newline.
std::string ScreenText();

// The lines with trailing blanks and trailing empty lines taken off: what a
// user would copy from the screen.
std::string ScreenTextTrimmed();

}  // namespace output
