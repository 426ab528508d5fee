// The picture of a finer landscape: the program's oblique view drawn from a
// grid of size points a side, every length of it (the projection, the sky's
// bands, the skirts, the heights, the rows never drawn) k = (size - 1) / 128
// times the program's, in the program's palette and edge modes. At k = 1 it
// is the program's own picture, pixel for pixel. README.md ("The picture at
// finer sizes") says how each length is scaled.
#pragma once

#include <cstdint>
#include <vector>

#include "app/render/model/refine.h"
#include "app/render/model/settings.h"

namespace app {

// A picture of palette indices, row by row from the top, no padding.
struct IndexedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

// The factor k of a grid of size points a side: 1 for the program's 129.
constexpr int PictureScale(int size) { return (size - 1) / (CoarseSize - 1); }
// Its picture's width and height.
constexpr uint32_t PictureWidth(int size) {
  return 320u * static_cast<uint32_t>(PictureScale(size));
}
constexpr uint32_t PictureHeight(int size) {
  return 200u * static_cast<uint32_t>(PictureScale(size));
}

// The grid drawn as the program draws its map, 320k x 200k pixels, with
// these edges and the skirts of this roughness (the program's 0.5, 1 or 2).
// threads: how many to share the columns over (0 for one a processor); the
// picture is the same with any number.
IndexedPicture DrawFinePicture(const FineGrid& grid, Edges edges, float roughness,
                               unsigned threads = 0);

}  // namespace app
