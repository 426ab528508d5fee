/*
 * Writes render settings as option text, reads such text back, and finds it among the chunks of a
 * PNG. The overload taking a path and the one taking bytes each build a chunk reader with the same
 * limit and hand it to one shared search loop. The search returns raw text; ParseSettingsChunk is
 * a separate step that decides whether the words are acceptable. SettingsText and the parser must
 * change together, since the parser refuses a whole text for one option it doesn't know.
 */
#include "app/render/model/settings_chunk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/render/model/refine.h"
#include "app/syntax/numbers.h"
#include "output/files.h"

namespace app {

std::string SettingsText(const RenderSettings& settings) {
  // "0x", eight hex digits and the terminating NUL make exactly 11 characters.
  char seed[11];
  std::snprintf(seed, sizeof seed, "0x%08X", settings.seed);
  std::string text = "--seed " + std::string(seed) + " --roughness " +
                     std::string(NameOf(RoughnessNames, settings.roughness)) + " --generations " +
                     std::to_string(settings.generations);
  for (const ViewChange view : settings.views)
    text += " --view " + std::string(NameOf(ViewNames, view));
  text += " --edges " + std::string(NameOf(EdgeNames, settings.edges));
  if (settings.skirts) text += " --skirts " + std::string(NameOf(RoughnessNames, *settings.skirts));
  // The coarse size is left out rather than written, and the parser counts on that: it refuses a
  // text that names it.
  if (settings.size != CoarseSize) text += " --size " + std::to_string(settings.size);
  return text;
}

std::optional<RenderSettings> ParseSettingsChunk(std::string_view text) {
  std::vector<std::string_view> words;
  // The <= makes a space at the very end yield one more, empty word. "--seed 1 " becomes "--seed",
  // "1" and "", an odd count, and is refused below; a doubled space also yields an empty word,
  // which is no option and no valid value.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t space = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  // The even count is what keeps words[i + 1] inside the vector in the loop below.
  if (text.empty() || words.size() % 2 != 0) return std::nullopt;
  RenderSettings settings;
  bool seed = false, roughness = false, generations = false, edges = false;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string_view option = words[i];
    const std::string_view value = words[i + 1];
    // True on the first call for a flag, false from then on. It stands after the option comparison
    // in each condition, so that only a matching option marks its flag; a repeat then falls
    // through to the final else.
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
    } else if (option == "--size" && settings.size == CoarseSize) {
      const auto parsed = ParseNumber(value, LargestSize);
      // An explicit CoarseSize has to fail: the branch takes "still CoarseSize" to mean "no --size
      // yet", so accepting it would let a second --size through.
      if (!parsed || !IsLandscapeSize(static_cast<int>(*parsed)) || *parsed == CoarseSize)
        return std::nullopt;
      settings.size = static_cast<int>(*parsed);
    } else if (option == "--skirts" && !settings.skirts && ValueNamed(RoughnessNames, value)) {
      settings.skirts = *ValueNamed(RoughnessNames, value);
    } else if (option == "--view" && ValueNamed(ViewNames, value)) {
      settings.views.push_back(*ValueNamed(ViewNames, value));
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

std::optional<std::string> FindSettingsChunk(output::PngChunkReader& png, const std::string& name,
                                             std::string& error) {
  using Fault = output::PngChunkReader::Fault;
  // The length is given because a string_view made from the literal alone would stop at the NUL:
  // 16 characters of keyword and the NUL that ends it in a tEXt chunk. Matching the NUL as well
  // rules out longer keywords that begin the same way.
  constexpr std::string_view Keyword("Ombrith-Settings\0", 17);
  // Finding the text doesn't end the loop. It is returned only once IDAT comes up, so a fault or
  // an IEND before that still gives nullopt.
  std::optional<std::string> settings;
  while (const std::optional<std::string> type = png.PeekType()) {
    if (*type == "IDAT") {
      if (!settings) error = name + " is not a PNG with Ombrith-Settings";
      return settings;
    }
    const std::optional<output::PngChunk> chunk = png.Next();
    if (!chunk || chunk->type == "IEND") break;
    const std::string_view data = chunk->data;
    if (!settings && chunk->type == "tEXt" && data.substr(0, Keyword.size()) == Keyword)
      settings = data.substr(Keyword.size());
  }
  const std::string& in = png.ProblemChunk();
  switch (png.Problem()) {
    case Fault::None: error = name + " is not a whole PNG: it ends before its image data"; break;
    case Fault::NotPng:
      error = name + (png.BytesRead() == 0 ? " is empty, not a PNG" : " is not a PNG");
      break;
    case Fault::NoHeader:
      error = name + " is not a whole PNG: its first chunk is " + in + ", not the header (IHDR)";
      break;
    case Fault::CutShort: error = name + " is cut short before its image data"; break;
    case Fault::BadCrc:
      error = name + " is damaged: the CRC of its " + in + " chunk is wrong";
      break;
    case Fault::Damaged: error = name + " is damaged: it has a chunk that cannot be a PNG's"; break;
    case Fault::PastLimit:
      // The shift turns bytes into KiB: 1 << 20 bytes is reported as 1024.
      error = name + " has more than " + std::to_string(SettingsReadLimit >> 10) +
              " KiB before its image data";
      break;
    case Fault::ReadError:
      error = "cannot read " + name + ": " + std::strerror(png.ReadErrno());
      break;
  }
  return std::nullopt;
}

std::optional<std::string> FindSettingsChunk(std::string_view png) {
  output::PngChunkReader reader(png, SettingsReadLimit);
  std::string error;
  return FindSettingsChunk(reader, "", error);
}

std::optional<std::string> ReadSettingsChunk(const std::string& path, std::string& error) {
  const int fd = output::OpenInputFile(path);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  output::PngChunkReader png(fd, SettingsReadLimit);
  std::optional<std::string> settings = FindSettingsChunk(png, path, error);
  struct stat status {};
  // Replaces the message the search has set when the reader got no bytes and the file is a FIFO.
  // It needs the descriptor, so it must come before the close.
  if (!settings && png.BytesRead() == 0 && ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
    error = path + " is a FIFO or pipe with nothing in it and no writer";
  }
  ::close(fd);
  return settings;
}

}  // namespace app
