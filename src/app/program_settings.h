// The settings file around a session in the window or the terminal
// (settings_file.h): its choices read before the front end starts, under
// the command line's, and the window's size and full screen written back
// after it closes. Nothing of it is read or written for `render`, for
// --ui headless or with --no-config.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/command_line.h"
#include "app/run_program.h"
#include "hosts/common/front_end.h"

namespace app {

// The options to run with: the command line's, with the settings file's
// choices under them (--config's file, else default_path), and where the
// window is to be kept. Each bad line is said on err in a line naming the
// file and the line and is left out; a file that cannot be read is said so,
// and the session starts without it.
RunOptions WithSettings(const CommandLine& command_line,
                        const std::optional<std::string>& default_path, std::ostream& err);

// How the window was left, into its fullscreen and window-size lines, the
// rest of the file as it was; the file written only when they change. A
// failure is said on err, and the session's status stands.
void KeepWindow(const std::string& path, const hosts::WindowLeft& left, std::ostream& err);

}  // namespace app
