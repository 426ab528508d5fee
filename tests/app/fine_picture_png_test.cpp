// The picture of `render --size N --out` as a user gets it: (N - 1) / 128
// times the program's 320 x 200, in its palette, every pixel the finer
// drawing's, read back by libpng; --scale and --aspect within the width of
// the finest size's picture, and beyond it one line and status 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/model/landscape.h"
#include "output/vga_colours.h"
#include "render_fixture.h"
#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using render_testing::Args;
using render_testing::Concat;
using render_testing::Lines;
using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The first entry with the key wins. A missing key gives "(none)", so a comparison fails with a
// readable value.
std::string Text(const output::PngImage& image, const std::string& key) {
  for (const auto& [k, v] : image.text) {
    if (k == key) return v;
  }
  return "(none)";
}

// The width and height a PNG's header gives, without decoding its pixels.
std::pair<uint32_t, uint32_t> HeaderSize(const std::string& png) {
  // Four bytes from at, the highest first. Each goes through uint8_t because char may be signed,
  // and a byte of 0x80 or more would then fill the bits above it with ones. 00 00 28 00 gives
  // 10240.
  const auto word = [&png](std::size_t at) {
    return uint32_t{static_cast<uint8_t>(png[at])} << 24 |
           uint32_t{static_cast<uint8_t>(png[at + 1])} << 16 |
           uint32_t{static_cast<uint8_t>(png[at + 2])} << 8 | static_cast<uint8_t>(png[at + 3]);
  };
  // A PNG opens with 8 bytes of signature, then 4 of length and 4 of type for the header chunk, so
  // the width is at 16 and the height ends at 24. Anything shorter gives 0 x 0, which fails the
  // caller's check without reading out of range.
  return png.size() < 24 ? std::pair<uint32_t, uint32_t>{} : std::pair{word(16), word(20)};
}

TEST(FinePicturePng, EachSizeIsTheFinerDrawingInTheProgramsPalette) {
  TempDir dir;
  for (const int size : {257, 513, 1025, 2049, 4097}) {
    SCOPED_TRACE(size);
    const std::string out = dir.File("x.png");
    const auto r = RunOmbrith({"render", "--size", std::to_string(size), "--seed", "0x1DEA",
                               "--roughness", "rough", "--view", "flip", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto image = testing_support::DecodePng(ReadFile(out));
    ASSERT_TRUE(image.has_value());
    // 257 gives 2 and a picture of 640 x 400; 4097 gives 32 and 10240 x 6400.
    const uint32_t k = static_cast<uint32_t>(size - 1) / 128;
    EXPECT_EQ(image->kind, output::PngKind::Indexed8);
    ASSERT_EQ(image->width, 320 * k);
    ASSERT_EQ(image->height, 200 * k);
    app::RenderSettings settings;
    settings.seed = 0x1DEA;
    settings.roughness = app::Roughness::Rough;
    settings.views = {app::ViewChange::Flip};
    settings.size = size;
    // Made in this process from the same settings as the command line above, so the two lists have
    // to change together.
    const app::Landscape landscape = app::MakeLandscape(settings, 1, true);
    EXPECT_TRUE(image->pixels == landscape.frame);
    // The file's palette stops at the highest index the pixels use: if that is 127, it holds 128
    // colours in 384 bytes.
    const uint8_t highest = *std::max_element(image->pixels.begin(), image->pixels.end());
    const std::vector<uint8_t> palette = output::ExpandPalette(landscape.palette.data());
    EXPECT_EQ(image->palette,
              std::vector<uint8_t>(palette.begin(), palette.begin() + 3 * (highest + 1)));
    EXPECT_EQ(Text(*image, "Ombrith-Settings"),
              "--seed 0x00001DEA --roughness rough --generations 1 --view flip --edges smart "
              "--size " +
                  std::to_string(size));
  }
}

TEST(FinePicturePng, ScaleAndAspectEnlargeTheFinerPicture) {
  TempDir dir;
  app::RenderSettings settings;
  settings.size = 257;
  const app::Landscape landscape = app::MakeLandscape(settings, 1, true);
  struct Case {
    const char* args;
    uint32_t scale;
    bool aspect;
  };
  for (const Case c : {Case{"--size 257 --scale 3", 3, false}, Case{"--size 257 --aspect", 1, true},
                       Case{"--size 257 --scale 8 --aspect", 8, true}}) {
    SCOPED_TRACE(c.args);
    const auto r = RunOmbrith(Concat({"render", "--out", "-"}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto image = testing_support::DecodePng(r.out);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 640 * c.scale);
    ASSERT_EQ(image->height, (c.aspect ? 480 : 400) * c.scale);
    for (uint32_t y = 0; y < image->height; ++y) {
      // With the aspect, six rows come from every five: at scale 1, rows 0 to 5 read source rows
      // 0, 0, 1, 2, 3 and 4. At scale 8 the last row, 3839, gives 19195 / 48 = 399, the last of
      // the source.
      const uint32_t row = c.aspect ? y * 5 / (6 * c.scale) : y / c.scale;
      for (uint32_t x = 0; x < image->width; ++x) {
        ASSERT_EQ(image->pixels[std::size_t{y} * image->width + x],
                  landscape.frame[std::size_t{row} * 640 + x / c.scale])
            << x << ", " << y;
      }
    }
  }
  // The widest picture there may be, at each size that reaches it.
  for (const char* args :
       {"--size 4097 --aspect", "--size 2049 --scale 2", "--size 513 --scale 8"}) {
    SCOPED_TRACE(args);
    const std::string out = dir.File("wide.png");
    const auto r = RunOmbrith(Concat({"render", "--out", out}, Args(args)));
    ASSERT_EQ(r.status, 0) << r.err;
    // 320 x 32, 320 x 16 x 2 and 320 x 4 x 8 all come to 10240.
    EXPECT_EQ(HeaderSize(ReadFile(out)).first, 10240u);
  }
}

TEST(FinePicturePng, APictureWiderThanTheFinestSizesIsRefusedInOneLine) {
  TempDir dir;
  const std::string from = dir.File("from.png");
  ASSERT_EQ(RunOmbrith({"render", "--size", "2049", "--generations", "0", "--out", from}).status,
            0);
  struct Case {
    std::string args;
    std::string width;
  };
  // The widths are 320 x k x scale: 1025 has k = 8, so 2560 x 5 = 12800. The --from case names no
  // size, so its 40960 has to come from the picture it reads, 5120 x 8.
  const Case cases[] = {
      {"--size 4097 --scale 2 --out " + dir.File("x.png"), "20480"},
      {"--size 1025 --scale 5 --aspect --out " + dir.File("x.png"), "12800"},
      {"--size 2049 --scale 3 --count 2 --out " + dir.File("x{n}.png"), "15360"},
      {"--from " + from + " --scale 8 --out " + dir.File("x.png"), "40960"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunOmbrith(Concat({"render"}, Args(c.args)));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("makes a picture " + c.width + " pixels across"), std::string::npos)
        << r.err;
  }
  // Nothing was written but the picture --from read.
  std::vector<std::string> left;
  // The iterator's order is unspecified, which does not matter while one name is expected. A
  // picture left half written would show up as a second.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"from.png"});
}

}  // namespace
