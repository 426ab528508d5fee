/*
 * Port 61h reads back the last byte written to it; a write to any port is counted, then passed to
 * the host.
 */
#include "platform/ports.h"

#include "platform/host.h"
#include "platform/machine_state.h"

namespace platform {

uint8_t PortIn(uint16_t port) { return port == SpeakerPort ? Pc.ports.system_control : 0xFF; }

void PortOut(uint16_t port, uint8_t value) {
  ++Pc.ports.writes;
  if (port == SpeakerPort) Pc.ports.system_control = value;
  CurrentHost().PortWritten(port, value);
}

uint64_t PortWrites() { return Pc.ports.writes; }

}  // namespace platform
