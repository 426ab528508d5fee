// How `ombrith` starts a front end that lives in a module of its own
// (ombrith-window.so, ombrith-terminal.so): the module exports one function of
// this type under the name FrontEndEntry.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace hosts {

struct FrontEndOptions {
  int scale = 0;            // window: N x 640 x 480; 0 for the default size
  bool fullscreen = false;  // window: start full screen
  bool mute = false;        // no sound at all
  std::string charset = "unicode";  // terminal: unicode or ascii
  std::string graphics = "auto";    // terminal: auto, symbols, sixel or kitty
};

// Why a front end could not start.
enum class FrontEndFailure {
  None,
  Unavailable,  // no display to open, or no terminal on standard input and output
  Failed,       // something else went wrong
};

struct FrontEndStart {
  std::unique_ptr<platform::Host> host;  // null when it could not start
  FrontEndFailure failure = FrontEndFailure::None;
  std::string error;  // one line for the user
};

using CreateFrontEnd = FrontEndStart (*)(const FrontEndOptions& options);

inline constexpr const char* FrontEndEntry = "ombrith_create_front_end";

}  // namespace hosts
