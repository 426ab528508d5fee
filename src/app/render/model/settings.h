// What decides a landscape and its picture: the program's choices as
// `render` takes them, and the settings a picture carries in its
// Ombrith-Settings chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/syntax/value_names.h"

namespace app {

// The Settings command's choices.
enum class Roughness : uint8_t { Smooth, Normal, Rough };
// The View command's choices, applied after generating.
enum class ViewChange : uint8_t { Flip, Invert };
// The Edge command's choices.
enum class Edges : uint8_t { None, Black, Smart };

struct RenderSettings {
  uint32_t seed = 0;  // RandomSeed before the first generation, as the program starts
  Roughness roughness = Roughness::Normal;
  uint32_t generations = 1;
  std::vector<ViewChange> views;  // in the order given
  Edges edges = Edges::Smart;
  // The roughness the picture's skirts are drawn with, where it is not the
  // one the landscape was made with (a Settings choice between Generate and
  // Display changes only the skirts).
  std::optional<Roughness> skirts;
  // Points a side: the program's 129, or a finer grid of the same landscape
  // (2^k * 128 + 1, up to 4097).
  int size = 129;
};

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

}  // namespace app
