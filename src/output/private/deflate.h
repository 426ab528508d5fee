// The one compressor of every PNG file: zlib streams made with libdeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace output {

// A zlib stream, in a buffer that was not cleared before the compressor
// filled it.
struct Compressed {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;

  std::string_view View() const { return {bytes.get(), size}; }
  bool Empty() const { return size == 0; }
};

// data deflated at libdeflate's level 1..12; empty when no compressor can be
// had. The compressor of each level is made once a thread: its tables are
// larger than a picture, and a batch's worker writes many.
Compressed Deflate(int level, const uint8_t* data, std::size_t size);

// The CRC-32 of PNG's chunks and zlib's gzip cousin.
uint32_t Crc32(uint32_t crc, const void* data, std::size_t size);

}  // namespace output
