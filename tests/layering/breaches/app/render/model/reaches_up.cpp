// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "app/render/commands/options.h"
#include "app/render/formats/mesh.h"
#include "output/png_file.h"
