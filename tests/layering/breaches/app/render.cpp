#include <CLI/CLI.hpp>
#include "hosts/window/window_host.h"
#include "driver/startup.h"
