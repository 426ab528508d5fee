/*
 * Reads numbers and clock times strictly: the whole text must fit the form and the range, or the
 * result is nullopt. ParseNumber leaves the conversion to from_chars, while ParseClock cuts its
 * text at the colons and the dot and has Field check each part.
 */
#include "app/syntax/numbers.h"

#include <charconv>

namespace app {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Empty text is refused, though the loop finds nothing wrong with it.
bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return !text.empty();
}

// A field of exactly the digits given, each a decimal digit.
std::optional<uint8_t> Field(std::string_view text, std::size_t min_digits, std::size_t max_digits,
                             uint8_t largest) {
  if (text.size() < min_digits || text.size() > max_digits || !AllDigits(text)) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value > largest) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace

std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t largest) {
  // A bare "0x" is not taken as hexadecimal, and then fails as decimal because of its x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    const bool hex_digit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!IsDigit(c) && !(hex && hex_digit)) return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  // A number too big for 64 bits comes back as an error from from_chars, so it is refused whatever
  // largest is.
  if (error != std::errc() || end != digits.data() + digits.size() || value > largest)
    return std::nullopt;
  return value;
}

std::optional<platform::TimeOfDay> ParseClock(std::string_view text) {
  // For 1:02:03.45 the colons are at 1 and 4 and the dot at 7, which leaves "03" for the seconds.
  // A third colon would fall into the seconds and fail there.
  const auto first = text.find(':');
  const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto dot = text.find('.', second + 1);
  const std::string_view seconds =
      text.substr(second + 1, dot == std::string_view::npos ? dot : dot - second - 1);
  const auto h = Field(text.substr(0, first), 1, 2, 23);
  const auto m = Field(text.substr(first + 1, second - first - 1), 2, 2, 59);
  const auto s = Field(seconds, 2, 2, 59);
  // No dot means zero hundredths, but a dot needs exactly two digits after it: .5 is refused.
  const auto c = dot == std::string_view::npos ? std::optional<uint8_t>(0)
                                               : Field(text.substr(dot + 1), 2, 2, 99);
  if (!h || !m || !s || !c) return std::nullopt;
  return platform::TimeOfDay{*h, *m, *s, *c};
}

}  // namespace app
