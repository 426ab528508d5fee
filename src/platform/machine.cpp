/*
 * Holds the calling thread's machine record and powers it on: defaults first, then the settings,
 * then the video reset.
 */
#include "platform/machine.h"

#include "platform/bios.h"
#include "platform/machine_state.h"

namespace platform {

thread_local constinit MachineState Pc;

const MachineSettings& Machine() { return Pc.settings; }

void ResetMachine(const MachineSettings& new_settings) {
  Pc = MachineState{};
  Pc.settings = new_settings;
  ResetVideo();
}

}  // namespace platform
