// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include <CLI/CLI.hpp>
#include "hosts/window/window_host.h"
#include "driver/startup.h"
