#include "app/render/commands/options.h"
#include "app/render/formats/mesh.h"
#include "output/png_file.h"
