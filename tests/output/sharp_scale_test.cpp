#include "output/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace output {
namespace {

Picture Pattern(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  uint32_t v = 12345;
  for (int i = 0; i < width * height; ++i) {
    v = v * 1103515245u + 12345u;
    p.pixels.push_back(v >> 8 & 0xFFFFFF);
  }
  return p;
}

uint32_t At(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y * p.width + x)];
}

TEST(ScaleSharp, TheFrameBecomesFiveBySixBlocksExactly) {
  const Picture in = Pattern(320, 200);
  const Picture out = ScaleSharp(in, 1600, 1200);
  ASSERT_EQ(out.width, 1600);
  ASSERT_EQ(out.height, 1200);
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(At(out, x, y), At(in, x / 5, y / 6)) << x << "," << y;
  }
}

// The share of the output that a lone white column of a black line gets,
// and how many output pixels show a blend of it with its neighbours.
struct ColumnInOutput {
  double width = 0;
  int blended = 0;
};

std::vector<ColumnInOutput> LoneColumns(int source, int output_width) {
  std::vector<ColumnInOutput> columns;
  for (int column = 0; column < source; ++column) {
    Picture in;
    in.width = source;
    in.height = 1;
    in.pixels.assign(static_cast<std::size_t>(source), 0);
    in.pixels[static_cast<std::size_t>(column)] = 0xFFFFFF;
    const Picture out = ScaleSharp(in, output_width, 1);
    ColumnInOutput c;
    for (const uint32_t v : out.pixels) {
      c.width += (v & 0xFF) / 255.0;
      if (v != 0 && v != 0xFFFFFF) ++c.blended;
    }
    columns.push_back(c);
  }
  return columns;
}

TEST(ScaleSharp, EveryPixelKeepsItsWidthAndEachEdgeBlursOneOutputPixelAtMost) {
  // 720 text columns into 1600, 400 text lines into 960 and 200 frame lines
  // into 1080 (a full-HD screen): nearest neighbour would make some pixels
  // one output pixel wider than others; here a pixel is as wide as its share
  // to within what sampling at pixel centres costs, and only the output
  // pixel on each of its edges is a blend.
  struct Case {
    int source, output;
  } cases[] = {{720, 1600}, {400, 960}, {200, 1080}, {720, 1280}};
  for (const Case& c : cases) {
    const double share = static_cast<double>(c.output) / c.source;
    const std::vector<ColumnInOutput> columns = LoneColumns(c.source, c.output);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      ASSERT_NEAR(columns[i].width, share, 0.3)
          << c.source << " to " << c.output << ", pixel " << i;
      ASSERT_LE(columns[i].blended, 2) << c.source << " to " << c.output << ", pixel " << i;
    }
  }
}

TEST(ScaleSharp, TextBecomesTripledRows) {
  const Picture in = Pattern(720, 400);
  const Picture out = ScaleSharp(in, 1600, 1200);
  for (int y = 0; y < 1200; y += 3) {
    for (int x = 0; x < 1600; ++x) {
      ASSERT_EQ(At(out, x, y + 1), At(out, x, y));
      ASSERT_EQ(At(out, x, y + 2), At(out, x, y));
    }
  }
  // Where a column falls wholly within a source pixel, it is that pixel.
  EXPECT_EQ(At(out, 0, 0), At(in, 0, 0));
  EXPECT_EQ(At(out, 1599, 1199), At(in, 719, 399));
}

TEST(ScaleSharp, AUniformPictureStaysUniform) {
  Picture in;
  in.width = 720;
  in.height = 400;
  in.pixels.assign(720 * 400, 0x123456);
  const Picture out = ScaleSharp(in, 1600, 1200);
  for (const uint32_t v : out.pixels) ASSERT_EQ(v, 0x123456u);
}

}  // namespace
}  // namespace output
