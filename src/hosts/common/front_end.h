// How `ombrith` starts a front end that lives in a module of its own
// (ombrith-window.so, ombrith-terminal.so): the module exports one function of
// this type under the name FrontEndEntry, and says which build it is from
// (front_end_build.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/common/pc_pace.h"
#include "platform/host.h"

namespace hosts {

enum class TerminalCharset : uint8_t {
  Unicode,  // code page 437 as its Unicode characters
  Ascii,    // ASCII look-alikes, for fonts without those characters
};

enum class TerminalGraphics : uint8_t { Auto, Symbols, Sixel, Kitty };

struct FrontEndOptions {
  int scale = 0;         // window: N x 640 x 480; 0 for the default size
  int window_width = 0;  // window: its size in points, over scale; 0 for none
  int window_height = 0;
  bool fullscreen = false;  // window: start full screen
  bool mute = false;        // no sound at all
  Pace pace = Pace::Pc;     // how long the program's work is seen to take
  TerminalCharset charset = TerminalCharset::Unicode;
  TerminalGraphics graphics = TerminalGraphics::Auto;  // terminal: how the picture is drawn
  // The Ombrith-Settings of the landscape the program shows, for the
  // pictures a front end saves: "" before the first Generate. The app's,
  // called on the program's thread; nullptr saves them without.
  std::string (*picture_settings)() = nullptr;
};

// Why a front end could not start.
enum class FrontEndFailure {
  None,
  Unavailable,   // no display to open, or no terminal on standard input and output
  NotInstalled,  // no module of it where this binary looks
  Failed,        // something else went wrong
  OtherBuild,    // a module of another build of ombrith, which is not to be called
  CannotLoad,    // a module there that cannot be loaded: its libraries are missing, most often
};

// How the window is left, for the next session to open so.
struct WindowLeft {
  int width = 0;  // its size in points out of full screen
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowLeft&) const = default;
};

struct FrontEndStart {
  std::unique_ptr<platform::Host> host;  // null when it could not start
  FrontEndFailure failure = FrontEndFailure::None;
  std::string error;  // one line for the user
  // The window's: how it is left, asked while its host is still there.
  std::function<WindowLeft()> window_left;
};

using CreateFrontEnd = FrontEndStart (*)(const FrontEndOptions& options);

inline constexpr const char* FrontEndEntry = "ombrith_create_front_end";

}  // namespace hosts
