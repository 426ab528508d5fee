#include "output/private/deflate.h"

#include <libdeflate.h>

#include <array>
#include <cstring>

#include "output/private/deflate_blocks.h"

namespace output {
namespace {

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

constexpr int Levels = 12;

libdeflate_compressor* CompressorOf(int level) {
  thread_local std::array<std::unique_ptr<libdeflate_compressor, FreeCompressor>, Levels + 1>
      compressors;
  auto& compressor = compressors[static_cast<std::size_t>(level)];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  return compressor.get();
}

}  // namespace

Compressed Deflate(int level, const uint8_t* data, std::size_t size) {
  Compressed out;
  if (level < 1 || level > Levels) return out;
  libdeflate_compressor* compressor = CompressorOf(level);
  if (compressor == nullptr) return out;
  // Only as much of the output room is touched as the compressor fills.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor, size);
  out.bytes = std::make_unique_for_overwrite<char[]>(bound);
  out.size = libdeflate_zlib_compress(compressor, data, size, out.bytes.get(), bound);
  return out;
}

Compressed DeflatePiece(int level, const uint8_t* data, std::size_t size, bool last) {
  Compressed out;
  if (level < 1 || level > Levels) return out;
  libdeflate_compressor* compressor = CompressorOf(level);
  if (compressor == nullptr) return out;
  // Room for the stored block that ends a piece but the last: up to a byte
  // to finish its header in, and its length and the length's complement.
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, size) + 5;
  out.bytes = std::make_unique_for_overwrite<char[]>(bound);
  auto* bytes = reinterpret_cast<uint8_t*>(out.bytes.get());
  out.size = libdeflate_deflate_compress(compressor, data, size, bytes, bound);
  FinalBlock block;
  if (out.size == 0 || !FindFinalBlock(bytes, out.size, block) ||
      (block.end_bit + 7) / 8 != out.size) {
    out.size = 0;
    return out;
  }
  if (last) return out;
  bytes[block.header_bit / 8] &= static_cast<uint8_t>(~(1u << (block.header_bit % 8)));
  // The stored block's three header bits (not final, stored) are zeros: in
  // the last byte's padding, cleared, where it has room for them, else in a
  // byte of their own; then the byte boundary.
  const auto used = static_cast<unsigned>(block.end_bit % 8);
  if (used != 0) bytes[out.size - 1] &= static_cast<uint8_t>((1u << used) - 1);
  if (used == 0 || used > 5) bytes[out.size++] = 0;
  constexpr uint8_t EmptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
  std::memcpy(bytes + out.size, EmptyStored, sizeof EmptyStored);
  out.size += sizeof EmptyStored;
  return out;
}

uint32_t Adler32(uint32_t adler, const void* data, std::size_t size) {
  return static_cast<uint32_t>(libdeflate_adler32(adler, data, size));
}

uint32_t Adler32Combine(uint32_t first, uint32_t second, std::size_t second_size) {
  // Adler-32 is two sums mod 65521: the second's first sum simply adds on;
  // its second sum adds the first's first sum once for each of its bytes.
  constexpr uint64_t Base = 65521;
  const uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
  const uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
  const uint64_t n = second_size % Base;
  const uint64_t a = (a1 + a2 + Base - 1) % Base;
  const uint64_t b = (b1 + b2 + n * a1 + Base - n) % Base;
  return static_cast<uint32_t>(b << 16 | a);
}

uint32_t Crc32(uint32_t crc, const void* data, std::size_t size) {
  return static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
}

}  // namespace output
