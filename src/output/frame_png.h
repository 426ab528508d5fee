// The mode-13h frame as an indexed PNG: render's pictures (the program's
// frame, or a finer landscape's larger picture), and the screen in graphics
// mode.
#pragma once

#include <cstdint>
#include <string>

#include "output/png_file.h"

namespace output {

// A mode-13h frame (64,000 palette indices) as an indexed PNG whose palette
// is the six-bit colours given (of 256), up to the highest index the frame
// uses. Each pixel becomes scale x scale pixels;
// with aspect, rows are stretched by 6/5 for the 4:3 shape of a monitor.
std::string EncodeFramePng(const uint8_t* frame, const uint8_t* six_bit_palette, uint32_t scale,
                           bool aspect, PngText text);

// The same for a picture of width x height palette indices, row by row.
std::string EncodeFramePng(const uint8_t* frame, uint32_t frame_width, uint32_t frame_height,
                           const uint8_t* six_bit_palette, uint32_t scale, bool aspect,
                           PngText text);

}  // namespace output
