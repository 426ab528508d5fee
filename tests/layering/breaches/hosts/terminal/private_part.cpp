// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "output/private/deflate.h"
