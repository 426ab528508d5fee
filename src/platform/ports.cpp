#include "platform/ports.h"

#include "platform/host.h"

namespace platform {
namespace {

uint8_t system_control = SpeakerPortAtPowerOn;
uint64_t port_writes = 0;

}  // namespace

uint8_t PortIn(uint16_t port) { return port == SpeakerPort ? system_control : 0xFF; }

void PortOut(uint16_t port, uint8_t value) {
  ++port_writes;
  if (port == SpeakerPort) system_control = value;
  CurrentHost().PortWritten(port, value);
}

uint64_t PortWrites() { return port_writes; }

void ResetPorts() {
  system_control = SpeakerPortAtPowerOn;
  port_writes = 0;
}

}  // namespace platform
