// The ground every file of a landscape is made of: its heights (the
// program's own map at its size, the refined grid at a finer one), the 16-bit
// value of a height, and at each point the normal and the colour the mesh,
// the texture and the normal map share.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/render/model/landscape.h"

namespace app {

inline constexpr int HeightValueStep = 520;  // heights -63..63 spread over 0..65520, exactly

// A height's 16-bit value, (h + 63) x 520 to the nearest whole number (a
// half up); the program's own heights give their exact multiples of 520.
inline uint16_t HeightValue(float h) {
  // In double, where h + 63 and the product are exact.
  return static_cast<uint16_t>(
      std::lround((static_cast<double>(h) + terrain::MaxHeight) * HeightValueStep));
}

class Surface {
 public:
  Surface(const Landscape& landscape, const Ground& ground);

  int Size() const { return size_; }
  const Ground& ground() const { return ground_; }

  float At(int x, int z) const {
    if (coarse_ != nullptr)
      return (*coarse_)[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
    return fine_[static_cast<std::size_t>(z) * static_cast<std::size_t>(size_) +
                 static_cast<std::size_t>(x)];
  }

  // The unit normal in glTF's frame (+Y up, the far side at -Z): the slope
  // in metres by central differences, one-sided at the edges.
  std::array<float, 3> Normal(int x, int z) const;

  // The picture's colour of the ground or sea there, as 8-bit sRGB.
  std::array<uint8_t, 3> Colour(int x, int z) const;

 private:
  int size_;
  const terrain::HeightGrid* coarse_ = nullptr;  // at the program's size
  const float* fine_ = nullptr;                  // at a finer one
  Ground ground_;
  const uint8_t* palette_;
};

// The rows of one piece of a file of many: pieces of about bytes_per_piece
// when a row takes bytes_per_row, the whole grid one piece when it is small.
struct RowPieces {
  int rows_per_piece;
  std::size_t count;
  RowPieces(int rows, std::size_t bytes_per_row,
            std::size_t bytes_per_piece = std::size_t{1} << 18);
  int First(std::size_t piece) const { return static_cast<int>(piece) * rows_per_piece; }
};

}  // namespace app
