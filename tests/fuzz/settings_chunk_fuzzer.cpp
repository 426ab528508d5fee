// Throws arbitrary bytes at what `render --from` reads from a picture: the
// PNG chunk reader, the search for the Ombrith-Settings chunk among the
// chunks it reads, and the reading of the chunk's text. Checks what --from
// relies on: every chunk handed out stands in the bytes where the reader
// was, whole and with the CRC the file gives it; no more is read than the
// limit; a chunk found is the text of one in the bytes; and settings read
// back are what their own text says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/render/model/settings_chunk.h"
#include "fuzz/broken.h"
#include "output/png_chunks.h"

using fuzzing::Broken;

namespace {

// PNG's CRC-32, bit by bit: slow, and nothing of the reader's own.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

uint32_t Big32(std::string_view bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Each chunk's CRC made right, so that mutations inside chunks reach what
// reads them rather than stopping at the CRC.
std::string Mended(std::string png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = Big32(png, at);
    if (length > png.size() - at - 12) break;
    const uint32_t crc = Crc32(std::string_view(png).substr(at + 4, 4 + std::size_t{length}));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    at += 12 + std::size_t{length};
  }
  return png;
}

void CheckSettings(std::string_view text) {
  const auto settings = app::ParseSettingsChunk(text);
  if (!settings) return;
  // What the settings say of themselves reads back as the same settings.
  const std::string written = app::SettingsText(*settings);
  const auto again = app::ParseSettingsChunk(written);
  if (!again) Broken("settings whose own text does not read", written);
  if (app::SettingsText(*again) != written) Broken("settings that read back otherwise", written);
}

void CheckChunks(std::string_view png, std::size_t limit) {
  output::PngChunkReader reader(png, limit);
  std::size_t at = 8;
  bool first = true;
  while (const auto chunk = reader.Next()) {
    if (first && chunk->type != "IHDR") Broken("a first chunk that is not the header", chunk->type);
    first = false;
    const std::size_t length = chunk->data.size();
    if (at + 12 + length > png.size() || Big32(png, at) != length ||
        png.substr(at + 4, 4) != chunk->type || png.substr(at + 8, length) != chunk->data) {
      Broken("a chunk that is not where the reader was", chunk->type);
    }
    if (Crc32(png.substr(at + 4, 4 + length)) != Big32(png, at + 8 + length))
      Broken("a chunk whose CRC is wrong", chunk->type);
    at += 12 + length;
  }
  if (reader.BytesRead() > limit) Broken("a read past the limit");
  if (reader.Next()) Broken("a chunk after the reader had stopped");
}

}  // namespace

// The first byte says what the rest is: the chunk's text (bit 0 clear), or a
// PNG file, its CRCs made right first when bit 1 is set; the byte's top half
// picks a small limit on the bytes read, or none but --from's own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    CheckSettings(rest);
    return 0;
  }
  const std::string png = (data[0] & 2) != 0 ? Mended(std::string(rest)) : std::string(rest);
  const std::size_t limit =
      (data[0] >> 4) == 0 ? app::SettingsReadLimit : static_cast<std::size_t>(data[0] >> 4) * 16;
  CheckChunks(png, limit);
  const auto chunk = app::FindSettingsChunk(png);
  if (!chunk) return 0;
  if (png.find(*chunk) == std::string::npos) Broken("a chunk that is not in the file", *chunk);
  CheckSettings(*chunk);
  return 0;
}
