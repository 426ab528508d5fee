#include "app/render/model/fine_picture.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>

#include "app/render/model/ground_colour.h"
#include "terrain/random.h"

namespace app {
namespace {

// The program's picture, in its own pixels.
constexpr int ProgramWidth = 320;
constexpr int ProgramHeight = 200;
constexpr int ProgramVisibleRows = 199;  // its bottom row is never drawn
constexpr int ProgramSeaRow = 80;
constexpr int ProgramSkyRows = 85;
constexpr int ColumnsPerPoint = 3;

// The program's lengths times k. k is a power of two, so a skirt's colour
// steps every k rows by a shift.
struct Geometry {
  int k, shift;
  int width, height;
  int visible_rows;
  int sea_row;
  int skirt;  // pixels below each ridge point
  int size;   // of the grid

  Geometry(int grid_size, float roughness)
      : k(PictureScale(grid_size)),
        shift(std::countr_zero(static_cast<unsigned>(k))),
        width(ProgramWidth * k),
        height(ProgramHeight * k),
        visible_rows(ProgramVisibleRows * k),
        sea_row(ProgramSeaRow * k),
        skirt(static_cast<int16_t>(terrain::RoundHalfEven(6.0 * static_cast<double>(roughness))) *
              k),
        size(grid_size) {}

  // A height in rows above its depth line's sea level: k times the height,
  // to the nearest row.
  int Lift(float h) const { return terrain::RoundHalfEven(static_cast<float>(k) * h); }
};

// What one depth line leaves in one column, when its walk is drawn: rows
// top..bottom, those down to last in the edge colour (the ridge points),
// then the skirt of the point at last, its colour a step darker every k
// rows, then (below a line that climbs) the skirts' last colour down to
// bottom. A water segment's point is one row of its colour. Every row of
// top..bottom is written.
struct Piece {
  int top = 0, last = 0, bottom = -1;  // empty when bottom < top
  uint8_t edge = 0, fill = 0;

  bool Empty() const { return bottom < top; }
};

// A column's pieces of one depth line in the order they are drawn: where
// two segments meet, the end of the left one, then the start of the right
// one, which covers it.
struct ColumnPieces {
  Piece before, after;
};

// The four columns of a ridge segment from (left, y1) to (left + 3, y2),
// walked as the program walks it (Bresenham's, the diagonal step at err =
// 0), each column's points as one piece. first[j] and last[j]: the rows of
// the first and last point the walk visits in column left + j.
void WalkColumns(int y1, int y2, int first[4], int last[4]) {
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int sy = y2 < y1 ? -1 : 1;
  if (dy <= ColumnsPerPoint) {
    // One point a column.
    int err = 2 * dy - ColumnsPerPoint, y = y1;
    for (int j = 0; j < 4; ++j) {
      first[j] = last[j] = y;
      if (err >= 0) {
        y += sy;
        err += 2 * dy - 2 * ColumnsPerPoint;
      } else {
        err += 2 * dy;
      }
    }
    return;
  }
  // Steps down the rows; the d-th step across (d = 0, 1, 2) is the first
  // step i after the one before at which the error, 6 - dy + 6i - 2dy d,
  // is no longer negative.
  int step = 0;  // the first point of the column
  for (int d = 0; d < 3; ++d) {
    const int need = dy * (2 * d + 1) - 2 * ColumnsPerPoint;
    const int at = std::max(step, need <= 0 ? 0 : (need + 5) / 6);
    first[d] = y1 + sy * step;
    last[d] = y1 + sy * at;
    step = at + 1;
  }
  first[3] = y1 + sy * step;
  last[3] = y2;
}

// Rows a..b of a piece, into one column of the frame.
void PaintRows(uint8_t* column, std::size_t stride, const Geometry& g, const Piece& p, int a,
               int b) {
  uint8_t* at = column + static_cast<std::size_t>(a) * stride;
  for (int y = a; y <= b; ++y, at += stride) {
    const int i = y - p.last - 1;  // the skirt's row, negative on the ridge's points
    *at = i < 0 ? p.edge : static_cast<uint8_t>(p.fill + (std::min(i, g.skirt - 1) >> g.shift));
  }
}

// A piece's rows on the frame but those of cover, which the next depth line
// writes over anyway.
void Paint(uint8_t* column, std::size_t stride, const Geometry& g, const Piece& p,
           const Piece& cover) {
  if (p.Empty()) return;
  const int a = std::max(p.top, 0), b = std::min(p.bottom, g.visible_rows - 1);
  if (cover.Empty() || cover.bottom < a || cover.top > b) {
    PaintRows(column, stride, g, p, a, b);
    return;
  }
  if (a < cover.top) PaintRows(column, stride, g, p, a, cover.top - 1);
  if (cover.bottom < b) PaintRows(column, stride, g, p, cover.bottom + 1, b);
}

// Rows 0..42k - 1 the top colour, then a band of k rows for each colour of
// the ramp, then the horizon's colour down to row 85k - 1; black below, for
// the terrain to cover.
uint8_t SkyColour(const Geometry& g, int y) {
  const int program_row = y >> g.shift;
  if (program_row >= ProgramSkyRows) return 0;
  return static_cast<uint8_t>(program_row < 42 ? 1 : program_row <= 72 ? program_row - 41 : 31);
}

// Columns [c0, c1) of the whole picture, sky and terrain: each column's
// stores come in the order of the depth lines, and a line leaves out what
// the next one covers, so that the last line to reach a pixel is the one
// whose colour it keeps.
class Strip {
 public:
  Strip(const FineGrid& grid, const Geometry& g, Edges edges, int c0, int c1)
      : grid_(grid),
        g_(g),
        edges_(edges),
        c0_(c0),
        c1_(c1),
        x_first_(std::max(0, c0 / ColumnsPerPoint - 1)),
        x_last_(std::min(g.size - 2, (c1 - 1) / ColumnsPerPoint)),
        line_(Columns()),
        next_(Columns()),
        lift_(Points()),
        behind_(Points()),
        whole_(Points()) {}

  void Draw(uint8_t* frame) {
    const auto stride = static_cast<std::size_t>(g_.width);
    for (int y = 0; y < g_.height; ++y)
      std::memset(frame + static_cast<std::size_t>(y) * stride + c0_, SkyColour(g_, y), Columns());
    const int lines = g_.size - 1;  // the near edge is never drawn
    LinePieces(0, line_);
    for (int z = 0; z < lines; ++z) {
      if (z + 1 < lines) LinePieces(z + 1, next_);
      else std::fill(next_.begin(), next_.end(), ColumnPieces{});
      for (std::size_t i = 0; i < Columns(); ++i) {
        uint8_t* column = frame + c0_ + i;
        const Piece& cover = next_[i].after;
        Paint(column, stride, g_, line_[i].before, cover);
        Paint(column, stride, g_, line_[i].after, cover);
      }
      line_.swap(next_);
    }
  }

 private:
  std::size_t Columns() const { return static_cast<std::size_t>(c1_ - c0_); }
  std::size_t Points() const { return static_cast<std::size_t>(x_last_ - x_first_ + 2); }

  // The heights of depth line z as the drawing reads them: rows above its
  // sea level, whole steps for the colours; those of the line before kept
  // for Smart Edges.
  void ReadLine(int z) {
    lift_.swap(behind_);
    for (int x = x_first_; x <= x_last_ + 1; ++x) {
      const float h = grid_.At(x, z);
      const auto i = static_cast<std::size_t>(x - x_first_);
      lift_[i] = g_.Lift(h);
      whole_[i] = WholeHeight(h);
    }
  }

  uint8_t EdgeColour(int z, std::size_t i, uint8_t fill) const {
    switch (edges_) {
      case Edges::Black: return 0;
      case Edges::Smart:
        // Outlined where the ground just behind lies lower in the picture,
        // and along the whole far edge.
        return z == 0 || behind_[i] < lift_[i] ? 0 : fill;
      case Edges::None: break;
    }
    return fill;
  }

  // The pieces that depth line z leaves in the strip's columns. Each column
  // has a piece after; only those where two segments meet, one before.
  void LinePieces(int z, std::vector<ColumnPieces>& pieces) {
    ReadLine(z);
    const int sea = g_.sea_row + z;
    for (int x = x_first_; x <= x_last_; ++x) {
      const auto i = static_cast<std::size_t>(x - x_first_);
      Piece piece[4];
      if (whole_[i] <= terrain::SeaLevel && whole_[i + 1] <= terrain::SeaLevel) {
        const uint8_t water = GroundColour(whole_[i]);
        for (Piece& p : piece) p = {sea, sea, sea, water, 0};
      } else {
        const auto fill = static_cast<uint8_t>(127 - whole_[i]);
        const uint8_t edge = EdgeColour(z, i, fill);
        int first[4], last[4];
        WalkColumns(sea - lift_[i], sea - lift_[i + 1], first, last);
        for (int j = 0; j < 4; ++j) {
          piece[j] = {std::min(first[j], last[j]), last[j], std::max(first[j], last[j]) + g_.skirt,
                      edge, fill};
        }
      }
      const int left = ColumnsPerPoint * x;
      for (int j = 0; j < 4; ++j) {
        const int column = left + j;
        if (column < c0_ || column >= c1_) continue;
        ColumnPieces& at = pieces[static_cast<std::size_t>(column - c0_)];
        if (j == 3) {
          at.before = piece[j];
        } else {
          at.after = piece[j];
          if (j > 0) at.before = Piece{};
        }
      }
    }
  }

  const FineGrid& grid_;
  const Geometry& g_;
  const Edges edges_;
  const int c0_, c1_, x_first_, x_last_;
  std::vector<ColumnPieces> line_, next_;
  std::vector<int> lift_, behind_;  // of this depth line and the one before
  std::vector<int16_t> whole_;
};

unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

IndexedPicture DrawFinePicture(const FineGrid& grid, Edges edges, float roughness,
                               unsigned threads) {
  const Geometry g(grid.size, roughness);
  IndexedPicture picture;
  picture.width = static_cast<uint32_t>(g.width);
  picture.height = static_cast<uint32_t>(g.height);
  picture.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  // Strips of whole columns, each drawn by one thread alone, from the far
  // line to the near one. One thread draws the picture as one strip: a
  // depth line's stores then run along the rows, as the memory likes them
  // best. More share out strips a few times as many as they are, so that
  // one that meets more land than the others holds up none of them.
  if (threads == 0) threads = Processors();
  const int strip_columns =
      threads == 1 ? g.width : std::max(256, g.width / static_cast<int>(4 * threads));
  const int strips = (g.width + strip_columns - 1) / strip_columns;
  std::atomic<int> next_strip{0};
  const auto draw = [&] {
    for (int s = next_strip++; s < strips; s = next_strip++) {
      const int c0 = s * strip_columns;
      Strip(grid, g, edges, c0, std::min(g.width, c0 + strip_columns)).Draw(picture.pixels.data());
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::min(threads, static_cast<unsigned>(strips)); ++t)
    pool.emplace_back(draw);
  draw();
  for (std::thread& t : pool) t.join();
  return picture;
}

}  // namespace app
