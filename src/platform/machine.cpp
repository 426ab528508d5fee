#include "platform/machine.h"

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/timing.h"

namespace platform {
namespace {

MachineSettings settings;

}  // namespace

const MachineSettings& Machine() { return settings; }

void ResetMachine(const MachineSettings& new_settings) {
  settings = new_settings;
  ResetTime();
  ResetVideo();
  ResetKeyboard();
  ResetMouseDriver();
  ResetPorts();
}

}  // namespace platform
