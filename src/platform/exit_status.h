// The statuses the process ends with, whoever ends it: the program, a host,
// or the command line.
#pragma once

namespace platform {

inline constexpr int ExitOk = 0;
inline constexpr int ExitStartupFailed = 1;  // the PC cannot run the program
inline constexpr int ExitIoError = 1;        // a file could not be written, a front end failed
inline constexpr int ExitUsage = 2;          // bad arguments, or surroundings that cannot be used
inline constexpr int ExitScriptUsedUp = 3;  // headless: the script is used up and the program waits

// As a shell reports a process that a signal stopped (130 after Ctrl+C).
constexpr int ExitAfterSignal(int signal) { return 128 + signal; }

}  // namespace platform
