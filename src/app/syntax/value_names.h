// Options that take one of a fixed set of values keep each set as one table
// of names: parsing, the help text, the error messages, the settings a
// picture carries and the shell's completion all read the same table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app {

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

template <typename Value, std::size_t N>
using NameTable = std::array<Named<Value>, N>;

template <typename Value, std::size_t N>
constexpr std::optional<Value> ValueNamed(const NameTable<Value, N>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

template <typename Value, std::size_t N>
constexpr std::string_view NameOf(const NameTable<Value, N>& table, Value value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// "smooth|normal|rough", as the help shows a value.
template <typename Value, std::size_t N>
std::string NameList(const NameTable<Value, N>& table) {
  std::string list;
  for (const auto& entry : table) {
    if (!list.empty()) list += '|';
    list += entry.name;
  }
  return list;
}

// "smooth, normal or rough", as a message says what is allowed.
template <typename Value, std::size_t N>
std::string NameChoice(const NameTable<Value, N>& table) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) list += i + 1 == N ? " or " : ", ";
    list += table[i].name;
  }
  return list;
}

// The same of a list of names.
template <std::size_t N>
std::string NameChoice(const char* const (&names)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i)
    list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + names[i];
  return list;
}

}  // namespace app
