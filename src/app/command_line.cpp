#include "app/command_line.h"

#include <cstdio>

namespace app {

std::optional<platform::TimeOfDay> ParseClock(const std::string& text) {
  unsigned h = 0, m = 0, s = 0, c = 0;
  int used = 0;
  const bool with_hundredths = std::sscanf(text.c_str(), "%2u:%2u:%2u.%2u%n", &h, &m, &s, &c, &used) == 4;
  if (!with_hundredths) {
    c = 0;
    used = 0;
    if (std::sscanf(text.c_str(), "%2u:%2u:%2u%n", &h, &m, &s, &used) != 3) return std::nullopt;
  }
  if (static_cast<std::size_t>(used) != text.size() || h > 23 || m > 59 || s > 59 || c > 99) return std::nullopt;
  // Two digits for every field but the hours.
  if (text.size() != (with_hundredths ? 11u : 8u) && text.size() != (with_hundredths ? 10u : 7u)) return std::nullopt;
  return platform::TimeOfDay{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
                             static_cast<uint8_t>(c)};
}

}  // namespace app
