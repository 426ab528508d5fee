// The options that take one of a fixed set of values, each as one table of
// names: parsing, the help text, the error messages, the settings a picture
// carries and the shell's completion all read the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/render.h"
#include "app/run_program.h"
#include "hosts/common/front_end.h"
#include "platform/machine.h"

namespace app {

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

template <typename Value, std::size_t N>
using NameTable = std::array<Named<Value>, N>;

inline constexpr NameTable<FrontEnd, 4> FrontEndNames{{
    {"auto", FrontEnd::Auto},
    {"window", FrontEnd::Window},
    {"terminal", FrontEnd::Terminal},
    {"headless", FrontEnd::Headless},
}};

inline constexpr NameTable<hosts::TerminalCharset, 2> CharsetNames{{
    {"unicode", hosts::TerminalCharset::Unicode},
    {"ascii", hosts::TerminalCharset::Ascii},
}};

inline constexpr NameTable<hosts::TerminalGraphics, 4> GraphicsNames{{
    {"auto", hosts::TerminalGraphics::Auto},
    {"symbols", hosts::TerminalGraphics::Symbols},
    {"sixel", hosts::TerminalGraphics::Sixel},
    {"kitty", hosts::TerminalGraphics::Kitty},
}};

inline constexpr NameTable<hosts::Pace, 2> PaceNames{{
    {"pc", hosts::Pace::Pc},
    {"instant", hosts::Pace::Instant},
}};

inline constexpr NameTable<platform::Adapter, 2> AdapterNames{{
    {"vga", platform::Adapter::Vga},
    {"cga", platform::Adapter::Cga},
}};

// The run time's coprocessor kinds.
inline constexpr NameTable<uint8_t, 4> FpuNames{{
    {"none", 0},
    {"8087", 1},
    {"287", 2},
    {"387", 3},
}};

inline constexpr NameTable<Roughness, 3> RoughnessNames{{
    {"smooth", Roughness::Smooth},
    {"normal", Roughness::Normal},
    {"rough", Roughness::Rough},
}};

inline constexpr NameTable<ViewChange, 2> ViewNames{{
    {"flip", ViewChange::Flip},
    {"invert", ViewChange::Invert},
}};

inline constexpr NameTable<Edges, 3> EdgeNames{{
    {"none", Edges::None},
    {"black", Edges::Black},
    {"smart", Edges::Smart},
}};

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

}  // namespace app
