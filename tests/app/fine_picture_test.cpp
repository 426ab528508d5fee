// The picture of a finer landscape: the program's drawing with every length
// scaled by k. Checked against a painter that makes every store of the
// scaled drawing in the program's order, against the program's picture
// where the landscape is flat, and on small landscapes made by hand.
#include "app/render/model/fine_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/render/model/landscape.h"
#include "driver/option_commands.h"

namespace app {
namespace {

// The driver's table is one entry ahead of the enum, hence the + 1.
float RoughnessValue(Roughness roughness) {
  return driver::RoughnessTable[static_cast<std::size_t>(roughness) + 1];
}

int Round(float v) { return static_cast<int>(std::lrint(v)); }

// The scaled drawing as README.md gives it, store by store: the sky's bands,
// then each depth line far to near, each segment left to right, walked by
// Bresenham's rule; every visible ridge point in the edge colour with its
// skirt below it.
class PlainPainter {
 public:
  // Nothing tests what is hidden: a later store simply replaces an earlier one, so the order of
  // the loops is what puts near land in front of far.
  PlainPainter(const FineGrid& grid, Edges edges, float roughness)
      : grid_(grid),
        k_((grid.size - 1) / 128),
        width_(320 * k_),
        visible_rows_(199 * k_),
        skirt_(Round(6.0f * roughness) * k_),
        pixels_(static_cast<std::size_t>(width_) * 200 * static_cast<std::size_t>(k_)) {
    for (int y = 0; y < 200 * k_; ++y) {
      const int p = y / k_;
      // Program rows 0 to 41 are colour 1, rows 42 to 72 climb from 1 to 31, rows 73 to 84 stay at
      // 31 and the rest start at 0. Dividing y by k makes each band k times as tall.
      const int colour = p < 42 ? 1 : p <= 72 ? p - 41 : p < 85 ? 31 : 0;
      for (int x = 0; x < width_; ++x) pixels_[Index(x, y)] = static_cast<uint8_t>(colour);
    }
    for (int z = 0; z + 1 < grid.size; ++z) {
      const int sea = 80 * k_ + z;
      // A segment that starts beyond the right edge is skipped; one that crosses it is walked and
      // cut by Plot. At k = 1 the last starts at column 318.
      for (int x = 0; x + 1 < grid.size && 3 * x < width_; ++x) {
        const float b = grid.At(x, z), c = grid.At(x + 1, z);
        const int whole_b = Round(b), whole_c = Round(c);
        // Both ends have to round to 0 or less. The segment is then level at the sea row and takes
        // its colour from the left end alone: -10 gives 32 + 5 = 37, and -1 still gives 32 because
        // the division drops the fraction.
        if (whole_b <= 0 && whole_c <= 0) {
          Walk(3 * x, sea, 3 * x + 3, sea, static_cast<uint8_t>(32 - whole_b / 2), false, 0);
          continue;
        }
        const auto fill = static_cast<uint8_t>(127 - whole_b);
        uint8_t edge = fill;
        if (edges == Edges::Black) edge = 0;
        // z == 0 is tested first, so no row before the grid is read. The lifts are in fine rows:
        // at k = 2, 10.3 in front of 10.0 compares 21 with 20 and gets the black edge, though both
        // heights round to 10.
        if (edges == Edges::Smart && (z == 0 || Lift(grid.At(x, z - 1)) < Lift(b))) edge = 0;
        Walk(3 * x, sea - Lift(b), 3 * x + 3, sea - Lift(c), edge, true, fill);
      }
    }
  }

  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  // The height is scaled before it is rounded; rounding first would let a ridge move only k rows
  // at a time.
  int Lift(float h) const { return Round(static_cast<float>(k_) * h); }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  // Only the right and the bottom are cut, so coordinates must not be negative: x starts at 0, and
  // a height of 63 on the farthest line reaches row 80k - 63k = 17k.
  void Plot(int x, int y, uint8_t colour) {
    if (x < width_ && y < visible_rows_) pixels_[Index(x, y)] = colour;
  }

  // Both ends are plotted, so neighbouring segments share a point and the right-hand one, painted
  // later, decides it. From (0, 0) to (3, 1) err runs -1, 1, -3, -1 and the points are (0, 0), (1,
  // 0), (2, 1), (3, 1).
  void Walk(int x1, int y1, int x2, int y2, uint8_t colour, bool ridge, uint8_t fill) {
    int dx = x2 - x1, dy = y2 - y1, sx = 1, sy = 1;
    if (dx < 0) dx = -dx, sx = -1;
    if (dy < 0) dy = -dy, sy = -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int err = 2 * minor - major, x = x1, y = y1;
    for (int i = 0; i <= major; ++i) {
      if (x < width_ && y < visible_rows_) {
        Plot(x, y, colour);
        // The colour goes up by one every k rows: at k = 2 it is fill, fill, fill + 1, fill + 1.
        // On a steep climb each higher point's skirt covers edge points already plotted in its
        // column, so skirts have to be painted point by point, not after the walk.
        for (int s = 0; ridge && s < skirt_; ++s)
          Plot(x, y + 1 + s, static_cast<uint8_t>(fill + s / k_));
      }
      if (err < 0) {
        x += x_major ? sx : 0;
        y += x_major ? 0 : sy;
        err += 2 * minor;
      } else {
        x += sx;
        y += sy;
        err += 2 * minor - 2 * major;
      }
    }
  }

  const FineGrid& grid_;
  // Members are initialised in the order they are declared, and the others here are worked out
  // from k_, so it has to stay first.
  int k_, width_, visible_rows_, skirt_;
  std::vector<uint8_t> pixels_;
};

std::optional<std::string> FirstDifference(const std::vector<uint8_t>& a,
                                           const std::vector<uint8_t>& b, uint32_t width) {
  if (a.size() != b.size()) return "sizes differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) +
             "): " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
  }
  return std::nullopt;
}

TEST(FinePicture, IsEveryStoreOfTheScaledDrawingOnAnyNumberOfThreads) {
  struct Case {
    int size;
    uint32_t seed;
    Roughness roughness;
    std::vector<ViewChange> views;
  };
  const Case cases[] = {
      {257, 0, Roughness::Normal, {}},
      {257, 0x1234, Roughness::Rough, {ViewChange::Flip}},
      {257, 0xBEEF, Roughness::Smooth, {ViewChange::Invert}},
      {513, 0xC0FFEE, Roughness::Rough, {}},
  };
  for (const Case& c : cases) {
    RenderSettings settings;
    settings.seed = c.seed;
    settings.roughness = c.roughness;
    settings.views = c.views;
    settings.size = c.size;
    const Landscape landscape = MakeLandscape(settings, 1, false);
    for (const Edges edges : {Edges::None, Edges::Black, Edges::Smart}) {
      // The skirts' roughness is varied apart from the landscape's own, so a smooth landscape is
      // drawn with long skirts too.
      for (const Roughness skirts : {Roughness::Smooth, Roughness::Rough}) {
        SCOPED_TRACE(testing::Message()
                     << "size " << c.size << " seed " << c.seed << " edges "
                     << static_cast<int>(edges) << " skirts " << static_cast<int>(skirts));
        const float roughness = RoughnessValue(skirts);
        const PlainPainter painter(landscape.fine, edges, roughness);
        for (const unsigned threads : {1u, 5u}) {
          const IndexedPicture picture = DrawFinePicture(landscape.fine, edges, roughness, threads);
          ASSERT_EQ(picture.width, 320u * static_cast<uint32_t>(PictureScale(c.size)));
          ASSERT_EQ(picture.height, 200u * static_cast<uint32_t>(PictureScale(c.size)));
          const std::optional<std::string> difference =
              FirstDifference(picture.pixels, painter.Pixels(), picture.width);
          ASSERT_FALSE(difference) << *difference << " on " << threads << " threads";
        }
      }
    }
  }
}

// A grid of one height everywhere.
FineGrid Level(int size, float h) {
  FineGrid grid;
  grid.size = size;
  grid.heights.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), h);
  return grid;
}

// Where the landscape is flat the finer picture is the program's: at the
// program's columns and rows times k it has the program's pixel.
TEST(FinePicture, WhereTheLandscapeIsFlatItIsTheProgramsPictureAtItsColumns) {
  for (const float h : {20.0f, 63.0f, 1.0f, -10.0f, 0.0f}) {
    for (const Edges edges : {Edges::None, Edges::Black, Edges::Smart}) {
      for (const Roughness skirts : {Roughness::Smooth, Roughness::Normal, Roughness::Rough}) {
        const float roughness = RoughnessValue(skirts);
        const IndexedPicture program = DrawFinePicture(Level(129, h), edges, roughness, 1);
        for (const int size : {257, 513}) {
          SCOPED_TRACE(testing::Message()
                       << "height " << h << " edges " << static_cast<int>(edges) << " skirts "
                       << static_cast<int>(skirts) << " size " << size);
          const IndexedPicture fine = DrawFinePicture(Level(size, h), edges, roughness);
          const auto k = static_cast<std::size_t>(PictureScale(size));
          for (std::size_t y = 0; y < 200; ++y) {
            for (std::size_t x = 0; x < 320; ++x) {
              // Only every k-th pixel is compared. Fine line k * z lies on row k * (80 + z), where
              // the program has line z; the lines between have no counterpart.
              ASSERT_EQ(fine.pixels[k * y * fine.width + k * x], program.pixels[y * 320 + x])
                  << "(" << x << ", " << y << ")";
            }
          }
        }
      }
    }
  }
}

// The cleared map at 257 is a sea whose every point rounds to sea level: the
// program's picture, each pixel two across and two down.
TEST(FinePicture, AFlatSeaIsTheProgramsPictureEnlarged) {
  for (const Roughness roughness : {Roughness::Smooth, Roughness::Normal}) {
    for (const Edges edges : {Edges::None, Edges::Smart}) {
      for (const std::vector<ViewChange>& views :
           {std::vector<ViewChange>{}, std::vector<ViewChange>{ViewChange::Invert}}) {
        RenderSettings settings;
        settings.seed = 0x5EA;
        settings.roughness = roughness;
        settings.edges = edges;
        settings.views = views;
        // Has to be made before the size becomes 257 below, as it is the 320-wide picture to
        // compare with.
        const Landscape program = MakeLandscape(settings, 0, true);
        settings.size = 257;
        const Landscape fine = MakeLandscape(settings, 0, true);
        ASSERT_EQ(fine.frame_width, 640u);
        ASSERT_EQ(fine.frame_height, 400u);
        for (std::size_t y = 0; y < 400; ++y) {
          for (std::size_t x = 0; x < 640; ++x) {
            ASSERT_EQ(fine.frame[y * 640 + x], program.frame[y / 2 * 320 + x / 2])
                << "(" << x << ", " << y << ")";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace app
