// render's height maps through the real binary: each format read back
// gives the program's heights, and every output comes of one run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "display/scene.h"
#include "output/png_file.h"
#include "render_fixture.h"
#include "support/run_binary.h"

namespace {

using render_testing::Concat;
using render_testing::Heights;
using render_testing::Lines;
using render_testing::RenderTest;
using testing_support::ReadFile;
using testing_support::RunOmbrith;

// Each format read back gives the heights it was written from.
TEST_F(RenderTest, HeightMapInEveryFormat) {
  // These arguments have to describe the landscape the settings below ask the binary for: 42 is
  // 0x2A, rough is 2.0f, and the one generation and smart edges are what render uses when told
  // nothing.
  const Landscape l = Make(0x2A, 2.0f, 1, {"invert"}, display::SmartEdges);
  const std::vector<std::string> settings = {"--seed", "42",     "--roughness",
                                             "rough",  "--view", "invert"};
  // The 16-bit value expected for height i. Heights from -63 to 63 become 0 to 65520, which still
  // fits a uint16_t; height 1 gives 64 * 520 = 33280.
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
    EXPECT_EQ(fields_in_line, 129) << "line " << lines;
  }
  EXPECT_EQ(lines, 129);
  // Compares order as well as values: the fields were gathered line by line, so the file must run
  // through the grid as l.heights does.
  EXPECT_EQ(from_csv, l.heights);

  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("h.png")}, settings)).status, 0);
  const output::PngImage png = Png(ReadFile(dir.File("h.png")));
  EXPECT_EQ(png.kind, output::PngKind::Gray16);
  // The loop below indexes the pixels by height number, so a wrong size must end the test here.
  ASSERT_EQ(png.width, 129u);
  ASSERT_EQ(png.height, 129u);
  EXPECT_EQ(Text(png, "Ombrith-Settings"),
            "--seed 0x0000002A --roughness rough --generations 1 --view invert --edges smart");
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    // PNG stores 16-bit samples high byte first: 33280 is 0x82, 0x00.
    ASSERT_EQ(png.pixels[2 * i] << 8 | png.pixels[2 * i + 1], sample(i)) << i;
  }

  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("h.pgm")}, settings)).status, 0);
  const std::string pgm = ReadFile(dir.File("h.pgm"));
  const std::string header = "P5\n129 129\n65535\n";
  // The header is 17 bytes, so the whole file is 17 + 33282.
  ASSERT_EQ(pgm.size(), header.size() + 129 * 129 * 2);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    // Read as unsigned bytes, since a plain char may be signed and a byte such as 0x82 would then
    // turn negative.
    const auto* s = reinterpret_cast<const uint8_t*>(pgm.data() + header.size() + 2 * i);
    ASSERT_EQ(s[0] << 8 | s[1], sample(i)) << i;
  }

  // The extension in capitals must choose the raw format too.
  ASSERT_EQ(RunOmbrith(Concat({"render", "--heightmap", dir.File("H.R16")}, settings)).status, 0);
  const std::string r16 = ReadFile(dir.File("H.R16"));
  ASSERT_EQ(r16.size(), 129u * 129 * 2);
  for (std::size_t i = 0; i < l.heights.size(); ++i) {
    const auto* s = reinterpret_cast<const uint8_t*>(r16.data() + 2 * i);
    // Low byte first here, unlike PNG and PGM.
    ASSERT_EQ(s[0] | s[1] << 8, sample(i)) << i;
    // Each sample is an exact multiple of 520, so the integer division loses nothing: 33280 / 520
    // - 63 is 1 again.
    ASSERT_EQ((s[0] | s[1] << 8) / 520 - 63, l.heights[i]);
  }
}

TEST_F(RenderTest, AllOutputsInOneRun) {
  const auto r = RunOmbrith(
      {"render", "--out", dir.File("x.png"), "--heightmap", dir.File("h.csv"), "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The picture and height map go to files, which leaves standard output to the statistics.
  EXPECT_NE(r.out.find("\"seed_after\": \"0xF535E187\""), std::string::npos);
  EXPECT_TRUE(Png(ReadFile(dir.File("x.png"))).pixels ==
              Make(0, 1.0f, 1, {}, display::SmartEdges).frame);
  EXPECT_EQ(Lines(ReadFile(dir.File("h.csv"))), 129);
}

}  // namespace
