// Strings of a fixed capacity that carry their length, as the program's
// strings are: whatever is put in beyond the capacity is cut off, and no
// operation reads or writes past it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace textui {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a length byte holds at most 255");

 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) {
    Assign(text);
  }  // NOLINT: strings convert as in the program's language
  constexpr ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    for (std::size_t i = 0; i < length_; ++i) chars_[i] = text[i];
  }
  // Appends one character; a full string stays as it is.
  constexpr void Append(char c) {
    if (length_ < Capacity) chars_[length_++] = c;
  }
  constexpr void Append(std::string_view text) {
    for (const char c : text) Append(c);
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }
  // 0-based. A position at or past the length reads as 0 and writes nowhere.
  constexpr char operator[](std::size_t i) const { return i < length_ ? chars_[i] : '\0'; }
  constexpr void Set(std::size_t i, char c) {
    if (i < length_) chars_[i] = c;
  }
  constexpr std::string_view view() const { return std::string_view(chars_.data(), length_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

  friend constexpr bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const ShortString& a, std::string_view b) {
    return a.view() == b;
  }
  // A literal would otherwise match the two above equally well.
  friend constexpr bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  uint8_t length_ = 0;
  std::array<char, Capacity> chars_{};
};

}  // namespace textui
