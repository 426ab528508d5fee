// For terminals whose fonts lack the PC's symbols or draw some of them two
// cells wide: an ASCII character that looks like each code of code page 437.
// Letters lose their accents, Greek letters become the Latin letter they look
// like or stand for, lines become - | = and their joints +, the shades . : #,
// and the symbols of the control range a character of a similar shape.
#pragma once

#include <cstdint>

namespace hosts {

char AsciiLookAlike(uint8_t code);

}  // namespace hosts
