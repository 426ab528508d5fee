/*
 * Works out a landscape's normals and colours point by point from its heights, storing neither,
 * and divides a grid's rows into pieces for writing.
 */
#include "app/render/formats/surface.h"

#include <algorithm>
#include <cmath>

#include "app/render/model/ground_colour.h"
#include "output/vga_colours.h"

namespace app {

// Keeps pointers to the landscape's heights and palette, so the landscape must outlive the
// Surface; the ground is copied.
Surface::Surface(const Landscape& landscape, const Ground& ground)
    : size_(landscape.fine.size), ground_(ground), palette_(landscape.palette.data()) {
  // At the program's size its own map is the landscape, as it stands.
  if (size_ == CoarseSize) coarse_ = &landscape.heights;
  else fine_ = landscape.fine.heights.data();
}

std::array<float, 3> Surface::Normal(int x, int z) const {
  const int last = size_ - 1;
  const double spacing = ground_.spacing;
  auto metres = [&](int px, int pz) { return At(px, pz) * ground_.height_scale; };
  const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, last);
  const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, last);
  // The divisor is two spacings inside the grid but one at an edge, where a neighbour was clamped
  // to the point itself.
  const double dx = (metres(x1, z) - metres(x0, z)) / ((x1 - x0) * spacing);
  const double dz = (metres(x, z1) - metres(x, z0)) / ((z1 - z0) * spacing);
  const double length = std::sqrt(dx * dx + 1 + dz * dz);
  return {static_cast<float>(-dx / length), static_cast<float>(1 / length),
          static_cast<float>(-dz / length)};
}

std::array<uint8_t, 3> Surface::Colour(int x, int z) const {
  const uint8_t* c = palette_ + 3 * GroundColour(WholeHeight(At(x, z)));
  return {output::Expand6To8(c[0]), output::Expand6To8(c[1]), output::Expand6To8(c[2])};
}

// Rounds the rows down and the count up: 1025 rows of 3075 bytes at 262144 a piece give 85 rows,
// 13 pieces, the last of 5 rows.
RowPieces::RowPieces(int rows, std::size_t bytes_per_row, std::size_t bytes_per_piece)
    : rows_per_piece(std::clamp(
          static_cast<int>(bytes_per_piece / std::max<std::size_t>(bytes_per_row, 1)), 1, rows)),
      count(static_cast<std::size_t>((rows + rows_per_piece - 1) / rows_per_piece)) {}

}  // namespace app
