/*
 * Lays out a PNG's bytes in file order, from signature to end chunk, keeping no state between
 * calls. AssemblePng joins in one string what PngHead, PngDataChunk and PngEnd give separately,
 * and they must be written in that order. Each chunk goes through AppendChunk, which takes the CRC
 * from the bytes it has just appended.
 */
#include "output/private/png_layout.h"

#include "output/private/deflate.h"

namespace output {
namespace {

// Highest byte first, as PNG stores integers: 13 becomes 00 00 00 0D.
void Append32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

void AppendChunk(std::string& out, const char type[4], const void* data, std::size_t size) {
  Append32(out, static_cast<uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  // PngEnd passes a null pointer with size 0, which must not reach append.
  if (size > 0) out.append(static_cast<const char*>(data), size);
  // The CRC leaves out the length, so it begins at start and covers the 4 type bytes and the data.
  Append32(out, static_cast<uint32_t>(Crc32(0, out.data() + start, size + 4)));
}

std::string PngHead(const PngImage& image) {
  uint8_t depth = 8, colour_type = 3;  // palette indices
  if (image.kind == PngKind::Gray16) {
    depth = 16;
    colour_type = 0;
  } else if (image.kind == PngKind::Rgb8) {
    colour_type = 2;
  }
  const bool indexed = image.kind == PngKind::Indexed8;
  // Each chunk is its data and 12 bytes of length, type and CRC.
  std::size_t size = 8 + (12 + 13) + (indexed ? 12 + image.palette.size() : 0);
  // The 1 is the zero byte between key and value: a 2-byte key with a 3-byte value takes 12 + 2 +
  // 1 + 3 = 18.
  for (const auto& [key, value] : image.text) size += 12 + key.size() + 1 + value.size();
  if (image.pixels_per_metre) size += 12 + 9;
  std::string out;
  out.reserve(size);
  out = "\x89PNG\r\n\x1a\n";

  // Comes to 4 + 4 + 1 + 1 + 3 = 13 bytes, the length InsertPngText checks for.
  std::string header;
  Append32(header, image.width);
  Append32(header, image.height);
  header += static_cast<char>(depth);
  header += static_cast<char>(colour_type);
  header += std::string(3, '\0');  // deflate, the one filter method, no interlace
  AppendChunk(out, "IHDR", header.data(), header.size());
  if (indexed) AppendChunk(out, "PLTE", image.palette.data(), image.palette.size());
  for (const auto& [key, value] : image.text) {
    const std::string chunk = key + '\0' + value;
    AppendChunk(out, "tEXt", chunk.data(), chunk.size());
  }
  if (image.pixels_per_metre) {
    std::string physical;
    Append32(physical, image.pixels_per_metre->first);
    Append32(physical, image.pixels_per_metre->second);
    physical += '\1';  // the unit is the metre
    AppendChunk(out, "pHYs", physical.data(), physical.size());
  }
  return out;
}

std::string PngDataChunk(std::string_view compressed) {
  std::string out;
  out.reserve(12 + compressed.size());
  AppendChunk(out, "IDAT", compressed.data(), compressed.size());
  return out;
}

std::string PngEnd() {
  std::string out;
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

std::string AssemblePng(const PngImage& image, std::string_view compressed) {
  return PngHead(image) + PngDataChunk(compressed) + PngEnd();
}

}  // namespace output
