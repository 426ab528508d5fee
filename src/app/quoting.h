// What the user typed, as an error line shows it: control characters (a line
// break, an escape the terminal would act on) written as \xNN, so that the
// error stays one line of plain text.
#pragma once

#include <string>

namespace app {

// The text with " and \ escaped by a \ and control characters as \xNN.
std::string Escaped(const std::string& text);

// The same between double quotes.
std::string Quoted(const std::string& text);

}  // namespace app
