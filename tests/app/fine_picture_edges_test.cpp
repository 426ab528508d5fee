// The finer picture's edges, skirts and views, on landscapes made by hand at
// 257 points a side (k = 2): a ridge line is outlined by Smart Edges where
// the ground just behind lies lower in the picture, a skirt hangs
// round(6 x roughness) x k rows with each colour k rows, and the views draw
// the turned landscape.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/render/model/fine_picture.h"
#include "app/render/model/landscape.h"
#include "app/render/model/refine.h"

namespace app {
namespace {

constexpr int Size = 257;  // k = 2: the far edge's sea level at row 160, rows from 398 never drawn
constexpr std::size_t Width = 640;

// A grid at height h, but for the depth lines from z on, at line_h.
FineGrid Plateau(float h, int z, float line_h, int last_z = Size - 1) {
  FineGrid grid;
  grid.size = Size;
  grid.heights.assign(static_cast<std::size_t>(Size) * Size, h);
  for (int line = z; line <= last_z; ++line) {
    for (int x = 0; x < Size; ++x) grid.heights[static_cast<std::size_t>(line) * Size + x] = line_h;
  }
  return grid;
}

uint8_t At(const IndexedPicture& picture, std::size_t x, std::size_t y) {
  return picture.pixels[y * Width + x];
}

TEST(FinePictureEdges, SmartEdgesOutlineWhereTheGroundBehindLiesLowerInThePicture) {
  // Land at height 10 (fill colour 117, each depth line z at row 140 + z),
  // with depth line 100 alone at the height given: its ridge row, its colour
  // under each edge mode, and the ridge of line 101 behind which it stands.
  struct Case {
    float line_h;
    Edges edges;
    std::size_t row;
    uint8_t ridge, next;
  };
  const Case cases[] = {
      {12.0f, Edges::Smart, 236, 0, 117},    // behind lower: outlined; line 101 is not
      {12.0f, Edges::Black, 236, 0, 0},      // every ridge
      {12.0f, Edges::None, 236, 115, 117},   // the fill colour of height 12
      {10.3f, Edges::Smart, 239, 0, 117},    // 20.6 rows, a row higher than behind
      {10.2f, Edges::Smart, 240, 117, 117},  // 20.4 rows: on the row of the ground behind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line_h << " edges " << static_cast<int>(c.edges));
    const FineGrid grid = Plateau(10.0f, 100, c.line_h, 100);
    const IndexedPicture picture = DrawFinePicture(grid, c.edges, 1.0f);
    for (const std::size_t x : {0u, 1u, 300u, 301u, 639u}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(At(picture, x, c.row), c.ridge);
      EXPECT_EQ(At(picture, x, 241), c.next);
      // The far edge: outlined by Black and Smart Edges alike.
      EXPECT_EQ(At(picture, x, 140), c.edges == Edges::None ? 117 : 0);
      EXPECT_EQ(At(picture, x, 139), 28);  // the sky above it: the ramp's k rows of colour 28
    }
  }
}

TEST(FinePictureEdges, SkirtsHangRoundSixTimesTheRoughnessTimesKRows) {
  // Land at height 10 up to depth line 200 (row 340), deep water nearer, so
  // that line 200's skirt hangs over nothing down to the water's rows (line
  // 201's at 361 on): two rows of each colour from the fill colour 117 on.
  struct Case {
    float roughness;
    int rows;  // of the skirt that show
  };
  for (const Case c : {Case{0.5f, 6}, Case{1.0f, 12}, Case{2.0f, 20}}) {
    SCOPED_TRACE(c.roughness);
    const FineGrid grid = Plateau(10.0f, 201, -40.0f);
    const IndexedPicture picture = DrawFinePicture(grid, Edges::None, c.roughness);
    for (const std::size_t x : {0u, 2u, 400u}) {
      EXPECT_EQ(At(picture, x, 340), 117);
      for (int i = 0; i < c.rows; ++i)
        EXPECT_EQ(At(picture, x, 341 + static_cast<std::size_t>(i)), 117 + i / 2) << i;
      // Below the skirt, black, as far as the water of the nearer lines.
      const std::size_t below = 341 + static_cast<std::size_t>(c.rows);
      EXPECT_EQ(At(picture, x, below), below < 361 ? 0 : 52);
      EXPECT_EQ(At(picture, x, 361), 52);  // water at depth 40
      EXPECT_EQ(At(picture, x, 397), 52);
      EXPECT_EQ(At(picture, x, 398), 0);  // the bottom k rows are never drawn
      EXPECT_EQ(At(picture, x, 399), 0);
    }
  }
}

TEST(FinePictureEdges, TheViewsDrawTheTurnedLandscape) {
  RenderSettings settings;
  settings.seed = 0xF11B;
  settings.size = Size;
  const Landscape plain = MakeLandscape(settings, 1, true);
  struct Case {
    std::vector<ViewChange> views;
  };
  for (const Case& c : {Case{{ViewChange::Flip}}, Case{{ViewChange::Invert}},
                        Case{{ViewChange::Invert, ViewChange::Flip, ViewChange::Flip}}}) {
    settings.views = c.views;
    const Landscape turned = MakeLandscape(settings, 1, true);
    FineGrid grid = plain.fine;
    for (const ViewChange view : c.views)
      view == ViewChange::Flip ? FlipFine(grid) : InvertFine(grid);
    const IndexedPicture picture = DrawFinePicture(grid, settings.edges, 1.0f);
    EXPECT_TRUE(picture.pixels == turned.frame);
    EXPECT_FALSE(picture.pixels == plain.frame);
  }
}

}  // namespace
}  // namespace app
