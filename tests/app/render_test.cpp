// `ombrith render` as a user meets it, through the real binary, checked
// against the program's own modules run in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "output/png_file.h"
#include "output/vga_colours.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "support/machine_fixture.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

using Heights = std::vector<int>;  // z-major: element 129 * z + x

// Starts the real binary with a list of arguments and compares its exit status, printed text and
// files with what the terrain, display and output modules produce in the test process. Args and
// Concat build the command lines, RenderTest::Make builds the expected landscape from the same
// settings, and Png decodes pictures for comparison by pixel, palette and text. Make works on the
// global terrain and display state, so its order of steps matters, and it returns copies that
// outlast the next call. Files go into the fixture's temporary directory, while statistics and
// pictures sent to "-" are read from standard output.
std::vector<std::string> Args(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  return args;
}

// Takes the first list by value, so the caller's list stays as it was. The second list goes at the
// end, which keeps "render" in front of its options.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Counts newline characters, so a last line without one is not counted. A result of 1 for an error
// message therefore also shows that it ends its line.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Pairs the machine state that the modules draw into with a temporary directory for the binary's
// files. The binary gets its settings by command line and Make gets them as arguments, so a test
// has to state them twice and keep both in step.
class RenderTest : public testing_support::MachineTest {
 protected:
  // The base fixture has to be set up before the driver prepares for drawing. One test reads the
  // palette before it first calls Make, so this cannot be moved into Make.
  void SetUp() override {
    MachineTest::SetUp();
    driver::PrepareForDrawing();
  }

  // What the program's modules make of these settings, here in the test.
  struct Landscape {
    // Palette indices, not colours: 320 * 200 = 64000 bytes, row by row.
    std::vector<uint8_t> frame;
    Heights heights;
    uint32_t seed_after = 0;
    // Heights outside -63..63 just before the last generation's clamp, or 0 if nothing was
    // generated.
    int clamped = 0;
  };
  // Follows one landscape from seed to picture: generate and clamp as often as asked, apply the
  // views in the given order, copy out seed and heights, then draw and copy the frame. Views come
  // after the last clamp, so they change the heights and the picture but not the clamped count.
  // The global terrain and display state is overwritten, and what a test keeps is the returned
  // copy.
  static Landscape Make(uint32_t seed, float roughness, int generations,
                        const std::vector<std::string>& views, uint8_t edges) {
    Landscape l;
    terrain::Terrain.RandomSeed = seed;
    terrain::Terrain.Roughness = roughness;
    // Needed for 0 generations, where the loop does not run and the map would otherwise still hold
    // the landscape of an earlier call.
    terrain::ClearHeightMap();
    for (int g = 0; g < generations; ++g) {
      terrain::ClearHeightMap();
      terrain::GenerateTerrain();
      // Starting again from zero makes this the count of the last generation, not a sum over all
      // of them.
      l.clamped = 0;
      for (const auto& column : terrain::Terrain.HeightMap) {
        // Counted before ClampHeights, while the values past the limits can still be seen. Each
        // comparison adds 0 or 1; 63 and -63 themselves do not count.
        for (const int16_t h : column) l.clamped += h > 63 || h < -63;
      }
      terrain::ClampHeights();
    }
    // Any name other than "flip" inverts, so a misspelt view in a test's table would pass silently
    // as an invert.
    for (const auto& v : views) v == "flip" ? terrain::FlipHeightMap() : terrain::InvertHeightMap();
    l.seed_after = terrain::Terrain.RandomSeed;
    // The map is indexed [x][z], while files and tests want rows of constant z. Running x in the
    // inner loop puts point (x, z) at 129 * z + x.
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) l.heights.push_back(terrain::Terrain.HeightMap[x][z]);
    }
    display::Display.EdgeMode = edges;
    // An earlier call may have left the picture of another landscape marked as valid.
    display::Display.ImageValid = false;
    display::DrawLandscape();
    // Copied out because the next call draws into the same frame memory.
    l.frame.assign(platform::FrameMemory().data(), platform::FrameMemory().data() + 64'000);
    return l;
  }

  // What follows the counts in a statistics line at the default spacing and
  // height scale: which landscape it is, and the numbers of an import.
  static std::string ImportFields(const Landscape& l, uint32_t generation,
                                  uint32_t generation_seed) {
    const auto [low, high] = std::minmax_element(l.heights.begin(), l.heights.end());
    char seed[16];
    std::snprintf(seed, sizeof seed, "0x%08X", generation_seed);
    // A height h is stored as (h + 63) * 520, so -63 gives 0, sea level gives 63 * 520 = 32760 and
    // 63 gives 65520, which still fits 16 bits. The literals go with 10 m per height step and 30 m
    // between points: one stored value is 10 / 520 m, value 0 lies at -630 m, the full 65535
    // values span about 1260.29 m, and 128 gaps make 3840 m. Only the minimum, the maximum and the
    // generation fields vary, so other spacings or height scales need other text.
    return ", \"generation\": " + std::to_string(generation) + ", \"generation_seed\": \"" + seed +
           "\", \"heightmap\": {\"value\": \"(h + 63) * 520\", \"min\": " +
           std::to_string((*low + 63) * 520) + ", \"max\": " + std::to_string((*high + 63) * 520) +
           ", \"sea_level\": 32760, \"size\": 129, \"spacing_m\": 30, \"metres_per_value\": "
           "0.019230769230769232, "
           "\"value_0_m\": -630, \"far_side\": \"row 0\", \"left\": \"column 0\"}, \"z_scale\": "
           "{\"unity_terrain_height_m\": 1260.2884615384617, \"unity_terrain_width_m\": 3840, "
           "\"unreal_z_scale\": "
           "246.15384615384616, \"unreal_xy_scale\": 3000, \"godot_height_m\": 1260.2884615384617}";
  }

  // A picture that cannot be decoded is reported as a failure, yet the test goes on with an empty
  // image. Callers that index into the pixels therefore assert the size first.
  static output::PngImage Png(const std::string& bytes) {
    auto image = testing_support::DecodePng(bytes);
    EXPECT_TRUE(image.has_value());
    return image.value_or(output::PngImage{});
  }

  // Returns the first entry with this key. A missing key gives "(none)", which then shows up in
  // the failed comparison.
  static std::string Text(const output::PngImage& image, const std::string& key) {
    for (const auto& [k, v] : image.text) {
      if (k == key) return v;
    }
    return "(none)";
  }

  TempDir dir;
};

TEST_F(RenderTest, StatsOfTheFirstLandscapeFromSeedZero) {
  const auto r = RunOmbrith({"render", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Landscape l = Make(0, 1.0f, 1, {}, display::SmartEdges);
  const auto land = std::count_if(l.heights.begin(), l.heights.end(), [](int h) { return h > 0; });
  // With heights from -39 to 33 the import fields run from (-39 + 63) * 520 = 12480 to (33 + 63) *
  // 520 = 49920. Land means strictly above 0, so points at sea level are left out.
  EXPECT_EQ(r.out,
            "{\"seed_before\": \"0x00000000\", \"seed_after\": \"0xF535E187\", \"min\": -39, "
            "\"max\": 33, "
            "\"clamped\": 0, \"land\": " +
                std::to_string(land) + ImportFields(l, 1, 0) + "}\n");
}

TEST_F(RenderTest, StatsFollowTheSettings) {
  struct Case {
    const char* args;
    uint32_t seed;
    float roughness;
    int generations;
    std::vector<std::string> views;
  };
  const Case cases[] = {
      {"--seed 0x1234ABCD --roughness rough", 0x1234ABCD, 2.0f, 1, {}},
      {"--seed 010 --generations 3 --roughness smooth", 10, 0.5f, 3, {}},  // decimal, not octal
      {"--seed 4294967295 --view invert --view flip", 0xFFFFFFFF, 1.0f, 1, {"invert", "flip"}},
      {"--seed 77 --generations 0", 77, 1.0f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = RunOmbrith(Concat({"render", "--stats"}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    const Landscape l = Make(c.seed, c.roughness, c.generations, c.views, display::SmartEdges);
    char seeds[80];
    std::snprintf(seeds, sizeof seeds, "{\"seed_before\": \"0x%08X\", \"seed_after\": \"0x%08X\"",
                  c.seed, l.seed_after);
    const auto [low, high] = std::minmax_element(l.heights.begin(), l.heights.end());
    const auto land =
        std::count_if(l.heights.begin(), l.heights.end(), [](int h) { return h > 0; });
    // Minimum, maximum and land are taken after the views, as Make returns the heights. The
    // "generation" field is the number asked for, so the last case expects 0 there along with its
    // unchanged seed.
    EXPECT_EQ(
        r.out,
        std::string(seeds) + ", \"min\": " + std::to_string(*low) +
            ", \"max\": " + std::to_string(*high) + ", \"clamped\": " + std::to_string(l.clamped) +
            ", \"land\": " + std::to_string(land) +
            ImportFields(
                l, static_cast<uint32_t>(c.generations),
                terrain::JumpRandom(c.seed, uint64_t(std::max(c.generations - 1, 0)) * 66'555)) +
            "}\n");
  }
  // Rough landscapes that the clamp cuts back: the count is the last clamp's.
  for (const int generations : {1, 2}) {
    const auto rough = RunOmbrith({"render", "--stats", "--roughness", "rough", "--generations",
                                   std::to_string(generations)});
    const Landscape l = Make(0, 2.0f, generations, {}, display::SmartEdges);
    // Makes sure that the clamp really cut something, since a comparison of two zeros would prove
    // little.
    EXPECT_GT(l.clamped, 0);
    EXPECT_NE(rough.out.find("\"clamped\": " + std::to_string(l.clamped) + ","), std::string::npos)
        << rough.out;
  }
}

// Any generation at once: the N-th landscape is the first one from the seed
// that N - 1 generations leave behind.
TEST_F(RenderTest, FarGenerationsJumpAhead) {
  for (const uint32_t generations : {2u, 1'000'000u, 4'294'967'295u}) {
    SCOPED_TRACE(generations);
    const auto r =
        RunOmbrith({"render", "--seed", "0x5EED", "--generations", std::to_string(generations),
                    "--stats", "--heightmap", dir.File("far.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // For generation 2 this jumps over a single run, and for 4294967295 over 4294967294 runs. Make
    // then generates one landscape, so the test takes about as long for either.
    const uint32_t before =
        terrain::JumpRandom(0x5EED, uint64_t{generations - 1} * terrain::PointsPerRun);
    const Landscape l = Make(before, 1.0f, 1, {}, display::SmartEdges);
    char seeds[80];
    std::snprintf(seeds, sizeof seeds, "\"seed_after\": \"0x%08X\"", l.seed_after);
    EXPECT_NE(r.out.find(seeds), std::string::npos) << r.out;
    EXPECT_EQ(l.seed_after,
              terrain::JumpRandom(0x5EED, uint64_t{generations} * terrain::PointsPerRun));
    // The expected file has one line for each z and one column for each x, holding plain heights
    // without the 16-bit scaling, and a newline after the last row too.
    std::ostringstream csv;
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) csv << (x ? "," : "") << l.heights[129 * z + x];
      csv << "\n";
    }
    EXPECT_EQ(ReadFile(dir.File("far.csv")), csv.str());
  }
}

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
  // Expanded once for all the cases: three 8-bit values for each palette entry, so entry i starts
  // at byte 3 * i.
  const std::vector<uint8_t> plte = output::ExpandPalette(display::Display.Palette.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = dir.File("x.png");
    const auto r = RunOmbrith(Concat({"render", "--out", out}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const output::PngImage image = Png(ReadFile(out));
    EXPECT_EQ(image.kind, output::PngKind::Indexed8);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // The program's palette, as far as the highest index the picture uses.
    const uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
    // The file's palette stops at the last entry the picture needs: a highest index of 64 means 65
    // entries, or 195 bytes.
    EXPECT_EQ(image.palette, std::vector<uint8_t>(plte.begin(), plte.begin() + 3 * (highest + 1)));
    EXPECT_TRUE(image.pixels == Make(c.seed, c.roughness, c.generations, c.views, c.edges).frame);
    EXPECT_EQ(Text(image, "Software"), "Ombrith");
    EXPECT_EQ(Text(image, "Ombrith-Settings"), c.settings);
    // The settings make the same picture again.
    const std::string again = dir.File("again.png");
    // The recorded settings are a command line in themselves, with defaults filled in and the seed
    // in hex. Comparing whole files also checks that they come back unchanged when fed in again.
    ASSERT_EQ(RunOmbrith(Concat({"render", "--out", again}, Args(c.settings))).status, 0);
    EXPECT_EQ(ReadFile(again), ReadFile(out));
  }
  // The palette's 6-bit intensities as 8-bit ones: 0 -> 0, 14 -> 57, 62 -> 251, 63 -> 255.
  EXPECT_EQ(std::vector<uint8_t>(plte.begin() + 96, plte.begin() + 99),
            (std::vector<uint8_t>{57, 57, 251}));
  EXPECT_EQ(std::vector<uint8_t>(plte.begin() + 192, plte.begin() + 195),
            (std::vector<uint8_t>{255, 255, 255}));
}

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
    const auto r = RunOmbrith(Concat({"render", "--out", "-"}, Args(c.args)));
    ASSERT_EQ(r.status, 0) << r.err;
    const output::PngImage image = Png(r.out);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    for (uint32_t y = 0; y < image.height; ++y) {
      // The aspect option turns 200 rows into 240, so 6 output rows cover 5 frame rows. At scale
      // 1, rows 0 to 5 come from frame rows 0, 0, 1, 2, 3 and 4. At scale 2, the last row 479
      // gives 2395 / 12 = 199, still inside the frame. Columns are just repeated, as x / scale.
      const uint32_t row = c.aspect ? y * 5 / (6 * c.scale) : y / c.scale;
      for (uint32_t x = 0; x < image.width; ++x) {
        ASSERT_EQ(image.pixels[y * image.width + x], l.frame[row * 320 + x / c.scale])
            << x << ", " << y;
      }
    }
  }
}

// Each format read back gives the heights it was written from.
TEST_F(RenderTest, HeightMapInEveryFormat) {
  const Landscape l = Make(0x2A, 2.0f, 1, {"invert"}, display::SmartEdges);
  const std::vector<std::string> settings = {"--seed", "42",     "--roughness",
                                             "rough",  "--view", "invert"};
  // The 16-bit value that the three binary formats have to hold for point i. The CSV file is
  // compared with the plain heights instead.
  auto sample = [&l](std::size_t i) { return static_cast<uint16_t>((l.heights[i] + 63) * 520); };

  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("h.csv")}, settings)).status, 0);
  std::istringstream csv(ReadFile(dir.File("h.csv")));
  Heights from_csv;
  int lines = 0;
  for (std::string line; std::getline(csv, line); ++lines) {
    std::istringstream fields(line);
    int fields_in_line = 0;
    for (std::string field; std::getline(fields, field, ','); ++fields_in_line)
      from_csv.push_back(std::stoi(field));
    // Checked line by line, because the joined list of heights alone would not show a row broken
    // in the wrong place.
    EXPECT_EQ(fields_in_line, 129) << "line " << lines;
  }
  EXPECT_EQ(lines, 129);
  EXPECT_EQ(from_csv, l.heights);

  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("h.png")}, settings)).status, 0);
  const output::PngImage png = Png(ReadFile(dir.File("h.png")));
  EXPECT_EQ(png.kind, output::PngKind::Gray16);
  ASSERT_EQ(png.width, 129u);
  ASSERT_EQ(png.height, 129u);
  EXPECT_EQ(Text(png, "Ombrith-Settings"),
            "--seed 0x0000002A --roughness rough --generations 1 --view invert --edges smart");
  // PNG stores 16-bit samples with the high byte first: height 1 becomes 64 * 520 = 33280 =
  // 0x8200, stored as 82 00.
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    ASSERT_EQ(png.pixels[2 * i] << 8 | png.pixels[2 * i + 1], sample(i)) << i;
  }

  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("h.pgm")}, settings)).status, 0);
  const std::string pgm = ReadFile(dir.File("h.pgm"));
  const std::string header = "P5\n129 129\n65535\n";
  // The exact size, 17 header bytes and 33282 of samples, is asserted first so that the loop below
  // cannot read past the end of the text.
  ASSERT_EQ(pgm.size(), header.size() + 129 * 129 * 2);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    const auto* s = reinterpret_cast<const uint8_t*>(pgm.data() + header.size() + 2 * i);
    ASSERT_EQ(s[0] << 8 | s[1], sample(i)) << i;
  }

  // The upper-case name shows that the format is picked from the extension whatever its case. This
  // format has no header and puts the low byte first, so 0x8200 is stored as 00 82.
  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("H.R16")}, settings)).status, 0);
  const std::string r16 = ReadFile(dir.File("H.R16"));
  ASSERT_EQ(r16.size(), 129u * 129 * 2);
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    const auto* s = reinterpret_cast<const uint8_t*>(r16.data() + 2 * i);
    ASSERT_EQ(s[0] | s[1] << 8, sample(i)) << i;
    // Undoes the scaling. The division leaves no remainder, because each sample is a multiple of
    // 520.
    ASSERT_EQ((s[0] | s[1] << 8) / 520 - 63, l.heights[i]);
  }
}

TEST_F(RenderTest, AllOutputsInOneRun) {
  const auto r = RunOmbrith(
      {"render", "--out", dir.File("x.png"), "--heightmap", dir.File("h.csv"), "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"seed_after\": \"0xF535E187\""), std::string::npos);
  // Asking for several outputs at once must not change any of them, so the picture is held against
  // the same landscape as in a run that writes nothing else.
  EXPECT_TRUE(Png(ReadFile(dir.File("x.png"))).pixels ==
              Make(0, 1.0f, 1, {}, display::SmartEdges).frame);
  EXPECT_EQ(Lines(ReadFile(dir.File("h.csv"))), 129);
}

TEST_F(RenderTest, UsageErrorsAreOneLineAndStatusTwo) {
  // Several entries sit just past a limit: 4294967296 and 0x100000000 are both one more than the
  // largest 32-bit seed, and scales 0 and 9 lie on either side of 1 to 8. A picture on "-" and
  // --stats would both need standard output. The bare "render" asks for no output at all.
  const std::vector<std::vector<std::string>> bad = {
      {"render"},
      {"render", "--seed", "12x", "--stats"},
      {"render", "--seed", "0x", "--stats"},
      {"render", "--seed", "-1", "--stats"},
      {"render", "--seed", "4294967296", "--stats"},
      {"render", "--seed", "0x100000000", "--stats"},
      {"render", "--roughness", "bumpy", "--stats"},
      {"render", "--generations", "-1", "--stats"},
      {"render", "--generations", "two", "--stats"},
      {"render", "--view", "rotate", "--stats"},
      {"render", "--edges", "grey", "--stats"},
      {"render", "--scale", "0", "--out", "x.png"},
      {"render", "--scale", "9", "--out", "x.png"},
      {"render", "--heightmap", "map.txt"},
      {"render", "--heightmap", "map"},
      {"render", "--out", "-", "--stats"},
      {"render", "--frobnicate", "--stats"},
  };
  for (const auto& args : bad) {
    // Names the case by its first option; the bare "render" has just one element, so the index
    // falls back to 0.
    SCOPED_TRACE(args[std::min<std::size_t>(1, args.size() - 1)]);
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_TRUE(r.err.rfind("ombrith: ", 0) == 0 || r.err.rfind("ombrith render: ", 0) == 0)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  const auto r = RunOmbrith({"render", "--heightmap", "map.txt"});
  for (const char* ext : {".csv", ".png", ".pgm", ".r16"})
    EXPECT_NE(r.err.find(ext), std::string::npos) << r.err;
  // Nothing was written by any of them.
  EXPECT_FALSE(std::filesystem::exists("x.png"));
}

TEST_F(RenderTest, UnwritablePathsAreIoErrorsAndLeaveNothingBehind) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"render", "--out", "/nonexistent-dir/x.png"},
        std::vector<std::string>{"render", "--heightmap", "/nonexistent-dir/h.pgm"},
        std::vector<std::string>{"render", "--out", dir.File("sub")}}) {
    // Puts a directory where the third case wants to write its picture. On later passes it already
    // exists, which create_directory does not treat as an error.
    std::filesystem::create_directory(dir.File("sub"));
    const auto r = RunOmbrith(args);
    // Status 1 marks a failure to write, as distinct from status 2 for a command line that is
    // wrong in itself.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrith render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(args[2]), std::string::npos) << r.err;
  }
  // The directory in the way is still a directory, and no temporary file is left beside it.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub")));
  // Counts the entries directly inside the temporary directory; the one expected is "sub".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(RenderTest, HelpNamesEveryOption) {
  const auto help = RunOmbrith({"render", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--seed", "--roughness", "--generations", "--view", "--edges", "--out",
                             "--scale", "--aspect", "--heightmap", "--stats", "--mesh", "--spacing",
                             "--height-scale", "--count", "--jobs", "--from"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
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
    // Rules out status 1 alone, so a session that ends with some other status when its keys run
    // out still passes.
    EXPECT_NE(session.status, 1) << session.err;
    ASSERT_EQ(RunOmbrith(Concat({"render", "--out", dir.File("r.png")}, c.render)).status, 0);
    const output::PngImage frame = Png(ReadFile(dir.File("f.png")));
    const output::PngImage rendered = Png(ReadFile(dir.File("r.png")));
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 200u);
    EXPECT_EQ(frame.kind, output::PngKind::Indexed8);
    // The session's and render's pictures are compared by pixels and palette, not as whole files,
    // so their text entries may differ.
    EXPECT_TRUE(frame.pixels == rendered.pixels);
    EXPECT_EQ(frame.palette, rendered.palette);
    EXPECT_EQ(Text(frame, "Software"), "Ombrith");
  }
}

}  // namespace
