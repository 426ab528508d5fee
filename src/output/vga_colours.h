// The VGA's colours: how a 6-bit DAC intensity is shown, and the sixteen
// text colours of its default DAC entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace output {

// The rule by which a 6-bit DAC intensity becomes an 8-bit one.
inline uint8_t Expand6To8(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

// A 768-byte DAC table (or the program's palette), or its first entries, as
// 8-bit red, green, blue triples.
std::vector<uint8_t> ExpandPalette(const uint8_t* six_bit, std::size_t entries = 256);

// A colour given as 6-bit intensities (bits above the sixth ignored) as 0xRRGGBB.
uint32_t Rgb(uint8_t r6, uint8_t g6, uint8_t b6);

// The sixteen text colours as the VGA's default DAC entries show them, as 0xRRGGBB.
uint32_t TextColor(int index);

}  // namespace output
