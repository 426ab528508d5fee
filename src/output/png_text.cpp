#include "output/png_text.h"

#include "output/png_chunks.h"
#include "output/private/png_layout.h"

namespace output {

std::optional<std::string> InsertPngText(std::string_view png, const PngText& text) {
  PngChunkReader reader(png, png.size());
  const std::optional<PngChunk> header = reader.Next();
  if (!header) return std::nullopt;
  const std::size_t after_header = reader.BytesRead();
  std::string out(png.substr(0, after_header));
  for (const auto& [key, value] : text) {
    const std::string chunk = key + '\0' + value;
    AppendChunk(out, "tEXt", chunk.data(), chunk.size());
  }
  out.append(png.substr(after_header));
  return out;
}

}  // namespace output
