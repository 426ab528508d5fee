// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "platform/console.h"
#include "display/scene.h"
