#include "output/png_text.h"

#include <cstddef>
#include <cstdint>

#include "output/private/deflate.h"
#include "output/private/png_layout.h"

namespace output {
namespace {

constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
// The signature and the header chunk: its length, type, 13 bytes and CRC.
constexpr std::size_t HeaderEnd = 8 + 4 + 4 + 13 + 4;

uint32_t Big32(std::string_view bytes) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

}  // namespace

// The header is read here rather than with png_chunks.h's reader, which reads
// descriptors too: the page links in no file system.
std::optional<std::string> InsertPngText(std::string_view png, const PngText& text) {
  if (png.size() < HeaderEnd || png.substr(0, 8) != Signature || Big32(png.substr(8)) != 13 ||
      png.substr(12, 4) != "IHDR" || Big32(png.substr(29)) != Crc32(0, png.data() + 12, 17)) {
    return std::nullopt;
  }
  std::string out(png.substr(0, HeaderEnd));
  for (const auto& [key, value] : text) {
    const std::string chunk = key + '\0' + value;
    AppendChunk(out, "tEXt", chunk.data(), chunk.size());
  }
  out.append(png.substr(HeaderEnd));
  return out;
}

}  // namespace output
