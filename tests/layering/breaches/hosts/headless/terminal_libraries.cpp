#include <ncursesw/curses.h>
#include <chafa.h>
