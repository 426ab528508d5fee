// A fixture of includes, in the order its breaches are listed.
// clang-format off
#include "hosts/common/interactive_host.h"
#include <libdeflate.h>
