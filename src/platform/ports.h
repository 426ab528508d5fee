// I/O ports. The program reaches one: the system control port 61h, whose bit 1
// drives the speaker's data line and bit 0 gates timer 2 to the speaker.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint16_t SpeakerPort = 0x61;
inline constexpr uint8_t SpeakerDataBit = 0x02;
inline constexpr uint8_t SpeakerGateBit = 0x01;

// The byte port 61h reads at power-on: speaker off, timer 2 not gated.
inline constexpr uint8_t SpeakerPortAtPowerOn = 0x30;

uint8_t PortIn(uint16_t port);  // ports other than 61h read FFh
void PortOut(uint16_t port, uint8_t value);

uint64_t PortWrites();  // writes since power-on, for tests

}  // namespace platform
