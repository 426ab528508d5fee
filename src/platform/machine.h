// The machine the program runs on, in the manner of an emulator's machine
// options. The defaults are a VGA PC with a mouse and plenty of memory.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

enum class Adapter : uint8_t {
  Vga,  // has the 320 x 200 x 256 mode
  Cga,  // stays in its current mode when asked for mode 13h
};

struct TimeOfDay {
  uint8_t hours = 0;       // 0..23
  uint8_t minutes = 0;     // 0..59
  uint8_t seconds = 0;     // 0..59
  uint8_t hundredths = 0;  // 0..99
};

struct MachineSettings {
  Adapter adapter = Adapter::Vga;
  uint32_t free_memory = 573'440;  // the largest free block a program finds: 560 KiB
  bool mouse = true;
  uint8_t coprocessor = 3;               // 0 none, 1 8087, 2 80287, 3 80387 or any later processor
  std::optional<TimeOfDay> fixed_clock;  // a clock that always reads this time
};

const MachineSettings& Machine();

// Powers the machine on with these settings: every part of it as its record
// says (platform/machine_state.h), memory cleared, then text mode 3 set. The
// machine is this thread's; so is the host, which stays attached.
void ResetMachine(const MachineSettings& settings = {});

}  // namespace platform
