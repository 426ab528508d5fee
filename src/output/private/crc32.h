// PNG's CRC-32 from a table, for a build without libdeflate (the page), whose
// Crc32 (deflate.h) it then is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace output {

// The same value as Crc32, crc being the value so far (0 to begin).
uint32_t TableCrc32(uint32_t crc, const void* data, std::size_t size);

}  // namespace output
