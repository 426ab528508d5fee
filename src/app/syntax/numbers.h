// The one grammar of numbers on the command line: decimal, or hexadecimal
// after 0x; digits only (no sign, no blanks), a leading zero read as decimal
// as ever (never octal), and nothing beyond the largest value allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace app {

std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t largest);

// A time of day as H:MM:SS or HH:MM:SS, with .hh for the hundredths if wanted.
std::optional<platform::TimeOfDay> ParseClock(std::string_view text);

}  // namespace app
