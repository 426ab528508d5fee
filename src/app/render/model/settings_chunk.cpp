#include "app/render/model/settings_chunk.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/syntax/numbers.h"

namespace app {

std::string SettingsText(const RenderSettings& settings) {
  char seed[11];
  std::snprintf(seed, sizeof seed, "0x%08X", settings.seed);
  std::string text = "--seed " + std::string(seed) + " --roughness " + std::string(NameOf(RoughnessNames, settings.roughness)) +
                     " --generations " + std::to_string(settings.generations);
  for (const ViewChange view : settings.views) text += " --view " + std::string(NameOf(ViewNames, view));
  return text + " --edges " + std::string(NameOf(EdgeNames, settings.edges));
}

std::optional<RenderSettings> ParseSettingsChunk(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t space = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  if (text.empty() || words.size() % 2 != 0) return std::nullopt;
  RenderSettings settings;
  bool seed = false, roughness = false, generations = false, edges = false;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string_view option = words[i];
    const std::string_view value = words[i + 1];
    auto once = [](bool& seen) { return !std::exchange(seen, true); };
    if (option == "--seed" && once(seed)) {
      const auto parsed = ParseNumber(value, UINT32_MAX);
      if (!parsed) return std::nullopt;
      settings.seed = static_cast<uint32_t>(*parsed);
    } else if (option == "--generations" && once(generations)) {
      const auto parsed = ParseNumber(value, UINT32_MAX);
      if (!parsed) return std::nullopt;
      settings.generations = static_cast<uint32_t>(*parsed);
    } else if (option == "--roughness" && once(roughness) && ValueNamed(RoughnessNames, value)) {
      settings.roughness = *ValueNamed(RoughnessNames, value);
    } else if (option == "--edges" && once(edges) && ValueNamed(EdgeNames, value)) {
      settings.edges = *ValueNamed(EdgeNames, value);
    } else if (option == "--view" && ValueNamed(ViewNames, value)) {
      settings.views.push_back(*ValueNamed(ViewNames, value));
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

std::optional<std::string> FindSettingsChunk(std::string_view png) {
  constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
  constexpr std::string_view Keyword("Ombrith-Settings\0", 17);
  if (png.substr(0, Signature.size()) != Signature) return std::nullopt;
  png.remove_prefix(Signature.size());
  while (png.size() >= 12) {
    const auto byte = [&png](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[i])); };
    const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string_view type = png.substr(4, 4);
    if (length > png.size() - 12) return std::nullopt;  // cut short
    const std::string_view data = png.substr(8, length);
    if (type == "tEXt" && data.substr(0, Keyword.size()) == Keyword) return std::string(data.substr(Keyword.size()));
    if (type == "IEND") return std::nullopt;
    png.remove_prefix(12 + std::size_t{length});
  }
  return std::nullopt;
}

}  // namespace app
