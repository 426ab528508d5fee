#include "output/vga_colours.h"

#include <array>

namespace output {
namespace {

// The default text palette in 6-bit DAC levels: low intensity 2Ah, high adds
// 15h, and brown (6) takes its green at half strength.
constexpr std::array<std::array<uint8_t, 3>, 16> TextLevels = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x2A},
    {0x00, 0x2A, 0x00},
    {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00},
    {0x2A, 0x00, 0x2A},
    {0x2A, 0x15, 0x00},
    {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15},
    {0x15, 0x15, 0x3F},
    {0x15, 0x3F, 0x15},
    {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15},
    {0x3F, 0x15, 0x3F},
    {0x3F, 0x3F, 0x15},
    {0x3F, 0x3F, 0x3F},
}};

}  // namespace

std::vector<uint8_t> ExpandPalette(const uint8_t* six_bit, std::size_t entries) {
  std::vector<uint8_t> out(entries * 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Expand6To8(six_bit[i] & 0x3F);
  return out;
}

uint32_t Rgb(uint8_t r6, uint8_t g6, uint8_t b6) {
  return static_cast<uint32_t>(Expand6To8(r6 & 0x3F)) << 16 |
         static_cast<uint32_t>(Expand6To8(g6 & 0x3F)) << 8 | Expand6To8(b6 & 0x3F);
}

uint32_t TextColor(int index) {
  const auto& c = TextLevels[static_cast<std::size_t>(index & 0x0F)];
  return Rgb(c[0], c[1], c[2]);
}

}  // namespace output
