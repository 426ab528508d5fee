// The blocks of a raw deflate stream walked without inflating it: where its
// final block starts and where the stream ends, to the bit. A compressor of
// whole buffers marks the last block of what it is given final; a stream made
// of pieces compressed at once needs that mark taken off all but the last.
#pragma once

#include <cstddef>
#include <cstdint>

namespace output {

struct FinalBlock {
  uint64_t header_bit = 0;  // the block's first bit, BFINAL
  uint64_t end_bit = 0;     // the bit after its end-of-block code
};

// False when the bytes are not a whole deflate stream.
bool FindFinalBlock(const uint8_t* data, std::size_t size, FinalBlock& block);

}  // namespace output
