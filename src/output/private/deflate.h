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

// One piece of a zlib stream whose pieces are compressed each on its own, at
// once, and joined in order: the stream's two header bytes, then each
// piece's raw deflate blocks, then the Adler-32 of all the data. A piece
// but the last ends as zlib's sync flush ends one, its last block not final
// and an empty stored block after it, on a byte boundary; the last ends the
// stream's blocks. A piece cannot look back into the one before it, which
// costs a little of the compression at its start. Empty when no compressor
// can be had.
Compressed DeflatePiece(int level, const uint8_t* data, std::size_t size, bool last);
inline constexpr char ZlibHeader[] = "\x78\xDA";  // a 32 KiB window, compressed hard
uint32_t Adler32(uint32_t adler, const void* data, std::size_t size);
// The Adler-32 of two pieces of data from those of each and the second's size.
uint32_t Adler32Combine(uint32_t first, uint32_t second, std::size_t second_size);

}  // namespace output
