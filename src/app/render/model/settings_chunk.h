// The Ombrith-Settings chunk of a picture: the settings of `ombrith render`
// written as the command's own options, and read back. Plain functions over
// bytes: the chunk comes from a file, and is never trusted as a command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/render/model/settings.h"
#include "output/png_chunks.h"

namespace app {

// The settings in the command's own option syntax: what makes the picture again.
std::string SettingsText(const RenderSettings& settings);

// "--seed 0x0000BEEF --roughness rough --generations 2 --view flip --edges
// black", and "--skirts smooth" where the picture's skirts were drawn with
// another roughness; words one space apart, numbers as on the command line.
// Only these options are read; any other word, a repeated option (but --view) or an
// empty text is nullopt. Options the chunk leaves out keep their defaults.
std::optional<RenderSettings> ParseSettingsChunk(std::string_view text);

// How much of a picture is read for its settings. Every PNG Ombrith writes
// has them before its image data, within a few kilobytes of its start.
inline constexpr std::size_t SettingsReadLimit = std::size_t{1} << 20;

// The text of the tEXt chunk named Ombrith-Settings (the first, if there are
// more) among the chunks before the image data (IDAT), which are read whole
// and checked, and no further. nullopt, with error set to one line about the
// file called name, when they are not a PNG's, or hold no such chunk.
std::optional<std::string> FindSettingsChunk(output::PngChunkReader& png, const std::string& name,
                                             std::string& error);
// The same over the bytes of a file held whole.
std::optional<std::string> FindSettingsChunk(std::string_view png);
// The same for the file at path, read only so far, never waiting for a FIFO's writer.
std::optional<std::string> ReadSettingsChunk(const std::string& path, std::string& error);

}  // namespace app
