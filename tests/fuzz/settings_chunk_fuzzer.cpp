// Throws arbitrary bytes at what `render --from` reads from a picture: the
// search for the Ombrith-Settings chunk in a PNG, and the reading of the
// chunk's text. Checks what --from relies on: a chunk found is the text of
// one in the bytes, and settings read back are what their own text says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/render/commands/render.h"
#include "app/render/model/landscape.h"
#include "app/render/model/settings_chunk.h"
#include "fuzz/broken.h"

using fuzzing::Broken;

namespace {

void CheckSettings(std::string_view text) {
  const auto settings = app::ParseSettingsChunk(text);
  if (!settings) return;
  // What the settings say of themselves reads back as the same settings.
  const std::string written = app::SettingsText(*settings);
  const auto again = app::ParseSettingsChunk(written);
  if (!again) Broken("settings whose own text does not read", written);
  if (app::SettingsText(*again) != written) Broken("settings that read back otherwise", written);
}

}  // namespace

// The first byte says what the rest is: a PNG file, or the chunk's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    CheckSettings(rest);
    return 0;
  }
  const auto chunk = app::FindSettingsChunk(rest);
  if (!chunk) return 0;
  if (rest.find(*chunk) == std::string_view::npos) Broken("a chunk that is not in the file", *chunk);
  CheckSettings(*chunk);
  return 0;
}
