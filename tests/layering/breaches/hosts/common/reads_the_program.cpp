// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "platform/host.h"
#include "textui/text_screen.h"
