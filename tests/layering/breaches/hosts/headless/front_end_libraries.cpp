// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include <ncursesw/curses.h>
#include <chafa.h>
#include <emscripten.h>
