#include "output/private/deflate.h"

#include <libdeflate.h>

#include <array>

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

uint32_t Crc32(uint32_t crc, const void* data, std::size_t size) {
  return static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
}

}  // namespace output
