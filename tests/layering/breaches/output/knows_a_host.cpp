#include "hosts/common/interactive_host.h"
#include <libdeflate.h>
