#include "devices/state.h"

namespace devices {

thread_local constinit VgaState Vga;

}  // namespace devices
