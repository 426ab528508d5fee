// The Ombrith-Settings chunk of a picture: the settings of `ombrith render`
// written as the command's own options, and read back. Plain functions over
// bytes: the chunk comes from a file, and is never trusted as a command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/render/model/settings.h"

namespace app {

// The settings in the command's own option syntax: what makes the picture again.
std::string SettingsText(const RenderSettings& settings);

// "--seed 0x0000BEEF --roughness rough --generations 2 --view flip --edges
// black", words one space apart, numbers as on the command line. Only these
// options are read; any other word, a repeated option (but --view) or an
// empty text is nullopt. Options the chunk leaves out keep their defaults.
std::optional<RenderSettings> ParseSettingsChunk(std::string_view text);

// The text of a PNG's tEXt chunk named Ombrith-Settings; nullopt when the
// bytes are not a PNG (up to that chunk) or hold no such chunk.
std::optional<std::string> FindSettingsChunk(std::string_view png);

}  // namespace app
