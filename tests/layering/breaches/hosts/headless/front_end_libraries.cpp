#include <ncursesw/curses.h>
#include <chafa.h>
#include <emscripten.h>
