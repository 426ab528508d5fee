// The state of the PC apart from its memory (platform/memory.h): the settings
// it was powered on with, the BIOS's video state, the console, the keyboard
// buffer, the mouse driver, the speaker port, emulated time and the run time.
// One record, its power-on values written here once; each thread that runs a
// program has one of its own. Only the platform layer reads or writes it:
// everything above reaches the machine through the platform's services.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/timing.h"

namespace platform {

// The BIOS's video state: the cursor of page 0 and the DAC's registers.
struct VideoState {
  CursorState cursor{0, 0, NormalCursorShape};
  DacTable dac{};
};

// The console layer: its window, its colours, and the scan code still to be
// read after the 0 of an extended key.
struct ConsoleState {
  ConsoleWindow window{1, 1, TextColumns, TextRows};
  uint8_t attribute = 0x07;
  bool scan_pending = false;
  uint8_t pending_scan = 0;
};

// The BIOS keyboard buffer: a ring of 16 slots, one always free.
struct KeyboardBuffer {
  std::array<KeyStroke, KeyBufferCapacity + 1> ring{};
  int head = 0;
  int tail = 0;
};

// Port 61h, and the count of port writes since power-on.
struct PortState {
  uint8_t system_control = SpeakerPortAtPowerOn;
  uint64_t writes = 0;
};

struct ClockState {
  Micros now = 0;
  uint64_t busy_wait_iterations = 0;
};

// The run time: the coprocessor its start-up found and the free memory left
// for blocks.
struct RunTimeState {
  uint8_t CoprocessorKind = 3;
  uint32_t free_memory = 0;
};

struct MachineState {
  MachineSettings settings;
  VideoState video;
  ConsoleState console;
  KeyboardBuffer keyboard;
  MouseState mouse;
  PortState ports;
  ClockState clock;
  RunTimeState run_time;
};

extern thread_local constinit MachineState Pc;

}  // namespace platform
