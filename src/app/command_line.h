// The command line: which front end and its options, the machine it
// emulates, and the headless host's script and output files.
#pragma once

#include <optional>
#include <string>

#include "hosts/common/front_end.h"
#include "platform/machine.h"

namespace app {

enum class FrontEnd { Auto, Window, Terminal, Headless };

struct RunOptions {
  FrontEnd frontEnd = FrontEnd::Auto;
  platform::MachineSettings machine;
  std::optional<std::string> keys;       // headless: the key script
  std::optional<std::string> screenOut;  // headless: the text screen, when the script is used up
  std::optional<std::string> frameOut;   // headless: the mode-13h frame as a PNG, likewise
  hosts::FrontEndOptions frontEndOptions;  // window and terminal
};

// Parses a time of day as HH:MM:SS.hh (the hundredths may be left off).
std::optional<platform::TimeOfDay> ParseClock(const std::string& text);

}  // namespace app
