/*
 * Computes CRC-32 a byte at a time from a table built at compile time, and defines Crc32 through
 * it when OMBRITH_NO_LIBDEFLATE is set.
 */
#include "output/private/crc32.h"

#include <array>

#include "output/private/deflate.h"

namespace output {
namespace {

// The reflected polynomial of PNG and zlib, a byte at a time.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> Table = MakeTable();

}  // namespace

uint32_t TableCrc32(uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Inverting here undoes the inversion on return, so passing a result back as crc carries on over
  // the next bytes; size 0 returns crc unchanged.
  uint32_t c = ~crc;
  for (std::size_t i = 0; i < size; ++i) c = Table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
  return ~c;
}

#ifdef OMBRITH_NO_LIBDEFLATE
uint32_t Crc32(uint32_t crc, const void* data, std::size_t size) {
  return TableCrc32(crc, data, size);
}
#endif

}  // namespace output
