// The chunks of a PNG file, laid out around image data that a writer has
// already filtered and deflated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "output/png_file.h"

namespace output {

// The signature, the header for image's size and kind, its palette (indexed
// only), text and pixel aspect, the data (a zlib stream), the end. image's
// pixels are not read.
std::string AssemblePng(const PngImage& image, std::string_view compressed);

// One chunk onto out: its length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, const char type[4], const void* data, std::size_t size);

// The same in parts, for data written as it is made: all before the data,
// a chunk of data (of a stream whose chunks are written in order), the end.
std::string PngHead(const PngImage& image);
std::string PngDataChunk(std::string_view compressed);
std::string PngEnd();

}  // namespace output
