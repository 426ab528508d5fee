// What a terminal sends for keys and the mouse, turned into what a PC would
// have seen: (character, scan code) pairs for the BIOS keyboard buffer, and
// pointer reports in character cells.
//
// Keys: printable characters and UTF-8 (as code page 437), the control
// characters, and the escape sequences of xterm and its followers (CSI and
// SS3 forms with the xterm modifier parameter, rxvt's $ ^ @ forms, the Linux
// console's function keys, modifyOtherKeys and CSI u). ESC followed by a key
// is that key with Alt. Mouse: the X10 encoding (CSI M and three bytes) and
// the SGR encoding (CSI < b ; x ; y M or m).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

struct PointerReport {
  enum class Change : uint8_t {
    Move,  // the position only (motion, the middle button, the wheel)
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    AnyUp,  // the X10 encoding says a button went up, not which
  };
  int column = 0;  // 0-based cell
  int row = 0;
  Change change = Change::Move;
};

struct TerminalInput {
  enum class Kind : uint8_t {
    Key,        // key holds the pair for the keyboard buffer
    Interrupt,  // Ctrl+C: the user wants out
    Pointer,    // pointer holds the report
  };
  Kind kind = Kind::Key;
  platform::KeyStroke key{};
  PointerReport pointer{};
};

struct DecodedInput {
  std::vector<TerminalInput> inputs;
  std::size_t consumed = 0;  // bytes used up; the rest begins a sequence still arriving
};

// Decodes what the terminal sent. A sequence cut off at the end of the bytes
// is left for the next call, unless final is set (no more came within the
// wait for it): then an ESC on its own is the Esc key, ESC and one byte is
// that key with Alt, and a longer piece counts as Esc followed by what was
// typed. Sequences that mean nothing to a PC are used up and give nothing.
DecodedInput DecodeTerminalInput(std::string_view bytes, bool final);

}  // namespace hosts
