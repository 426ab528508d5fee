/*
 * Translates between the words in the page's address and the program's own state, in both
 * directions. ApplyAddress writes the roughness and edge mode into the terrain and display state,
 * and LinkQuery reads them back from there when no landscape has been shown. Both use the same
 * name tables, so a link's words are ones the page accepts.
 */
#include "app/web/page_address.h"

#include <cstdint>
#include <cstdio>

#include "app/render/model/settings.h"
#include "app/render/model/shown_settings.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/option_commands.h"
#include "terrain/state.h"

namespace app {
namespace {

inline constexpr NameTable<hosts::Pace, 2> PaceNames{{
    {"pc", hosts::Pace::Pc},
    {"instant", hosts::Pace::Instant},
}};

// An absent value gives nullopt silently; one that is present but unknown, even empty, also adds a
// line to ignored.
template <typename Value, std::size_t N>
std::optional<Value> AddressNamed(const NameTable<Value, N>& table, const AddressValue& value,
                                  std::vector<std::string>& ignored) {
  if (!value.text) return std::nullopt;
  const std::optional<Value> named = ValueNamed(table, *value.text);
  if (!named) {
    ignored.push_back("ombrith: ?" + std::string(value.name) + "=" + *value.text +
                      " ignored: not " + NameChoice(table));
  }
  return named;
}

// The Settings choice of the program's roughness, as the program's list has
// them (entry 0 unused).
Roughness RoughnessOf(float value) {
  // The reverse of the + 1 in ApplyAddress: table entry 1 is choice 0. Exact comparison finds a
  // value copied from the table; another counts as Normal.
  for (std::size_t i = 1; i < driver::RoughnessTable.size(); ++i) {
    if (driver::RoughnessTable[i] == value) return static_cast<Roughness>(i - 1);
  }
  return Roughness::Normal;
}

constexpr uint8_t EdgeModeOf(Edges edges) {
  return edges == Edges::None    ? display::NoEdges
         : edges == Edges::Black ? display::BlackEdges
                                 : display::SmartEdges;
}

// Searches through EdgeModeOf, so the pairing is written down only once. An unknown mode counts as
// Smart.
Edges EdgesOf(uint8_t edge_mode) {
  for (const Edges edges : {Edges::None, Edges::Black, Edges::Smart}) {
    if (EdgeModeOf(edges) == edge_mode) return edges;
  }
  return Edges::Smart;
}

}  // namespace

// Each value is handled by itself, so a bad roughness does not stop good edges from being set.
void ApplyAddress(const AddressValue& roughness, const AddressValue& edges,
                  std::vector<std::string>& ignored) {
  if (const std::optional<Roughness> r = AddressNamed(RoughnessNames, roughness, ignored))
    terrain::Terrain.Roughness = driver::RoughnessTable[static_cast<std::size_t>(*r) + 1];
  if (const std::optional<Edges> e = AddressNamed(EdgeNames, edges, ignored))
    display::Display.EdgeMode = EdgeModeOf(*e);
}

hosts::Pace PaceOf(const AddressValue& pace, std::vector<std::string>& ignored) {
  return AddressNamed(PaceNames, pace, ignored).value_or(hosts::Pace::Pc);
}

std::string LinkQuery() {
  RenderSettings settings;
  // What is shown comes first, since the program's state may have changed after the picture was
  // made.
  if (const std::optional<RenderSettings> shown = ShownSettings()) {
    settings = *shown;
  } else {
    settings.seed = terrain::Terrain.RandomSeed;
    settings.roughness = RoughnessOf(terrain::Terrain.Roughness);
    settings.edges = EdgesOf(display::Display.EdgeMode);
  }
  // Room for 0x, eight digits and the closing null.
  char seed[11];
  std::snprintf(seed, sizeof seed, "0x%08X", settings.seed);
  return "seed=" + std::string(seed) +
         "&roughness=" + std::string(NameOf(RoughnessNames, settings.roughness)) +
         "&edges=" + std::string(NameOf(EdgeNames, settings.edges));
}

}  // namespace app
