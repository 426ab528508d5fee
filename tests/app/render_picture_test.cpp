// render's picture through the real binary: the program's frame with its
// palette, scaled and stretched, and the same picture a scripted session
// shows of that landscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/state.h"
#include "output/png_file.h"
#include "output/vga_colours.h"
#include "render_fixture.h"
#include "support/run_binary.h"

namespace {

using render_testing::Args;
using render_testing::Concat;
using render_testing::RenderTest;
using testing_support::ReadFile;
using testing_support::RunOmbrith;

// Runs the binary once for each set of options and checks the PNG against a frame made in this
// process by Make, then feeds the settings text stored in the PNG back to render.
TEST_F(RenderTest, PictureIsTheFrameWithThePaletteAsPlte) {
  struct Case {
    const char* args;
    uint32_t seed;
    float roughness;
    int generations;
    std::vector<std::string> views;
    uint8_t edges;
    const char* settings;
  };
  // The numbers in a row restate its options for Make: smooth is 0.5f, normal 1.0f, rough 2.0f.
  // The first row gives no options and so pins the defaults; the settings text spells those out
  // too, and names a view only where one was asked for.
  const Case cases[] = {
      {"",
       0,
       1.0f,
       1,
       {},
       display::SmartEdges,
       "--seed 0x00000000 --roughness normal --generations 1 --edges smart"},
      {"--roughness smooth --edges none",
       0,
       0.5f,
       1,
       {},
       display::NoEdges,
       "--seed 0x00000000 --roughness smooth --generations 1 --edges none"},
      {"--seed 0xBEEF --roughness rough --generations 2 --view flip --view invert --edges black",
       0xBEEF,
       2.0f,
       2,
       {"flip", "invert"},
       display::BlackEdges,
       "--seed 0x0000BEEF --roughness rough --generations 2 --view flip --view invert --edges "
       "black"},
      {"--generations 0",
       0,
       1.0f,
       0,
       {},
       display::SmartEdges,
       "--seed 0x00000000 --roughness normal --generations 0 --edges smart"},
  };
  const std::vector<uint8_t> plte = output::ExpandPalette(display::Display.Palette.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = dir.File("x.png");
    const auto r = RunOmbrith(Concat({"render", "--out", out}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    // A successful run that writes to a file says nothing on either stream.
    EXPECT_EQ(r.out + r.err, "");
    const output::PngImage image = Png(ReadFile(out));
    EXPECT_EQ(image.kind, output::PngKind::Indexed8);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // The program's palette, as far as the highest index the picture uses.
    const uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
    // Three bytes a colour, and index 0 counts too, hence the + 1: a picture whose highest index
    // is 127 carries 384 bytes of palette.
    EXPECT_EQ(image.palette, std::vector<uint8_t>(plte.begin(), plte.begin() + 3 * (highest + 1)));
    EXPECT_TRUE(image.pixels == Make(c.seed, c.roughness, c.generations, c.views, c.edges).frame);
    EXPECT_EQ(Text(image, "Software"), "Ombrith");
    EXPECT_EQ(Text(image, "Ombrith-Settings"), c.settings);
    // The settings make the same picture again.
    const std::string again = dir.File("again.png");
    // Whole files are compared, so the stored text must be accepted as options and lead to the
    // same bytes, its own text chunk included.
    ASSERT_EQ(RunOmbrith(Concat({"render", "--out", again}, Args(c.settings))).status, 0);
    EXPECT_EQ(ReadFile(again), ReadFile(out));
  }
  // The palette's 6-bit intensities as 8-bit ones: 0 -> 0, 14 -> 57, 62 -> 251, 63 -> 255.
  EXPECT_EQ(std::vector<uint8_t>(plte.begin() + 96, plte.begin() + 99),
            (std::vector<uint8_t>{57, 57, 251}));
  // Byte 192 is colour 64, as byte 96 above is colour 32. The 57 above pins the rounding of 14 *
  // 255 / 63; merely repeating the top bits, 14 << 2 | 14 >> 4, would give 56.
  EXPECT_EQ(std::vector<uint8_t>(plte.begin() + 192, plte.begin() + 195),
            (std::vector<uint8_t>{255, 255, 255}));
}

// Checks every output pixel against the source pixel it must come from. Scale and aspect change
// only the output, so one frame serves all the cases.
TEST_F(RenderTest, ScaleRepeatsPixelsAndAspectStretchesRows) {
  const Landscape l = Make(0, 1.0f, 1, {}, display::SmartEdges);
  struct Case {
    const char* args;
    uint32_t width, height;
    uint32_t scale;
    bool aspect;
  };
  for (const Case c :
       {Case{"--scale 3", 960, 600, 3, false}, Case{"--aspect", 320, 240, 1, true},
        Case{"--scale 2 --aspect", 640, 480, 2, true}, Case{"--scale 8", 2560, 1600, 8, false}}) {
    SCOPED_TRACE(c.args);
    // With - as the file name the PNG comes on standard output, so r.out is the image itself.
    const auto r = RunOmbrith(Concat({"render", "--out", "-"}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    const output::PngImage image = Png(r.out);
    // The size must hold before the loop, which takes its bounds from the image and would read
    // outside l.frame if the picture were larger.
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    for (uint32_t y = 0; y < image.height; ++y) {
      // Aspect makes six rows of five. At scale 1, output rows 0 to 5 come from source rows 0, 0,
      // 1, 2, 3, 4, so the first of each five is doubled, and the last row, 239, comes from 1195 /
      // 6 = 199. Multiplying before dividing keeps the fraction until the end.
      const uint32_t row = c.aspect ? y * 5 / (6 * c.scale) : y / c.scale;
      for (uint32_t x = 0; x < image.width; ++x) {
        // Columns are only repeated, never stretched by aspect: at scale 8, column 2559 comes from
        // 319.
        ASSERT_EQ(image.pixels[y * image.width + x], l.frame[row * 320 + x / c.scale])
            << x << ", " << y;
      }
    }
  }
}

// A scripted session's picture, taken when its script is used up, is the one
// render draws for the same landscape, colour for colour.
TEST_F(RenderTest, ScriptedSessionFrameMatchesRender) {
  struct Case {
    const char* keys;
    std::vector<std::string> render;
  };
  const Case cases[] = {
      {"{Space}d", {"--generations", "0"}},  // Display before any Generate: the cleared map
      {"{Space}gd", {}},                     // the first landscape, as the program starts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto session =
        RunOmbrith({"--ui", "headless", "--keys", c.keys, "--frame-out", dir.File("f.png")});
    // Only status 1 counts as a failure here; a session that stops because its keys ran out need
    // not end with 0.
    EXPECT_NE(session.status, 1) << session.err;
    ASSERT_EQ(RunOmbrith(Concat({"render", "--out", dir.File("r.png")}, c.render)).status, 0);
    const output::PngImage frame = Png(ReadFile(dir.File("f.png")));
    const output::PngImage rendered = Png(ReadFile(dir.File("r.png")));
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 200u);
    EXPECT_EQ(frame.kind, output::PngKind::Indexed8);
    EXPECT_TRUE(frame.pixels == rendered.pixels);
    // Equal pixels are only equal colour numbers, so the palettes must match as well for the two
    // pictures to look the same.
    EXPECT_EQ(frame.palette, rendered.palette);
    EXPECT_EQ(Text(frame, "Software"), "Ombrith");
  }
}

}  // namespace
