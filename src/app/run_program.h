// The program itself on the front end the user chose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/common/front_end.h"
#include "platform/machine.h"

namespace app {

enum class FrontEnd : uint8_t { Auto, Window, Terminal, Headless };

struct RunOptions {
  FrontEnd front_end = FrontEnd::Auto;
  platform::MachineSettings machine;
  std::optional<std::string> keys;  // headless: the key script
  std::optional<std::string>
      keys_file;  // headless: a file holding the key script, - for standard input
  std::optional<std::string> screen_out;  // headless: the text screen, when the script is used up
  std::optional<std::string> frame_out;   // headless: the mode-13h frame as a PNG, likewise
  hosts::FrontEndOptions front_end_options;  // window and terminal
  // How long the program's work is seen to take; by default as on a PC in
  // the window and the terminal, instant headless.
  std::optional<hosts::Pace> pace;
  std::optional<std::string> config;  // --config: the settings file to use
  bool no_config = false;             // --no-config: none at all
  // Where the window's size and full screen are kept when it closes: the
  // settings file, when it was there to be read or not there at all.
  std::optional<std::string> window_kept_in;
};

// Runs the program on the chosen front end; returns the process's exit status.
int RunProgram(const RunOptions& options);

}  // namespace app
