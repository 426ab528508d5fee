// Height maps of a finer grid as other tools read them: every point's 16-bit
// value (h + 63) x 520 to the nearest, the program's points exactly its own
// heights' values; the CSV's decimals reading back as the same values; the
// statistics with the size, the spacing and the engines' sizes; and the same
// bytes whichever run, job count or place in a batch makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/formats/heightmap.h"
#include "app/render/model/landscape.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

constexpr int Size = 257;

app::Landscape Finer(int size, app::Roughness roughness = app::Roughness::Normal) {
  app::RenderSettings settings;
  settings.seed = 0xB0B;
  settings.roughness = roughness;
  settings.views = {app::ViewChange::Flip};
  settings.size = size;
  return app::MakeLandscape(settings, 2, false);
}

// The values every 16-bit file should hold, row by row from the far side,
// worked out here from the grid's heights.
std::vector<uint16_t> ExpectedValues(const app::Landscape& landscape) {
  std::vector<uint16_t> values;
  for (int z = 0; z < landscape.fine.size; ++z) {
    for (int x = 0; x < landscape.fine.size; ++x) {
      const double h = landscape.fine.At(x, z);
      values.push_back(static_cast<uint16_t>(std::lround((h + 63) * 520)));
    }
  }
  return values;
}

std::vector<uint16_t> Samples(const std::string& bytes, std::size_t offset, bool little_endian) {
  std::vector<uint16_t> values;
  for (std::size_t i = offset; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    values.push_back(static_cast<uint16_t>(little_endian ? a | b << 8 : a << 8 | b));
  }
  return values;
}

TEST(FinerHeightMaps, EveryFormatHoldsEachPointsValue) {
  const app::Landscape landscape = Finer(Size);
  const app::Ground ground{30.0 * 128 / (Size - 1), 10.0};
  const std::vector<uint16_t> expected = ExpectedValues(landscape);
  // The program's points, every other one here, hold its heights' values exactly.
  for (int z = 0; z < 129; ++z) {
    for (int x = 0; x < 129; ++x) {
      const int h = landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      ASSERT_EQ(expected[static_cast<std::size_t>(2 * z * Size + 2 * x)], (h + 63) * 520);
    }
  }

  std::string why;
  const auto png = testing_support::DecodePng(app::HeightMapFile(".png", landscape, ground), &why);
  ASSERT_TRUE(png.has_value()) << why;
  EXPECT_EQ(png->width, static_cast<uint32_t>(Size));
  EXPECT_EQ(png->height, static_cast<uint32_t>(Size));
  EXPECT_EQ(png->kind, output::PngKind::Gray16);
  EXPECT_EQ(Samples(std::string(png->pixels.begin(), png->pixels.end()), 0, false), expected);
  ASSERT_EQ(png->text.size(), 2u);
  EXPECT_NE(png->text[1].second.find("--size 257"), std::string::npos) << png->text[1].second;

  const std::string pgm = app::HeightMapFile(".pgm", landscape, ground);
  const std::string header = "P5\n257 257\n65535\n";
  ASSERT_EQ(pgm.substr(0, header.size()), header);
  EXPECT_EQ(Samples(pgm, header.size(), false), expected);
  EXPECT_EQ(Samples(app::HeightMapFile(".r16", landscape, ground), 0, true), expected);

  // The CSV: a row a depth, each height to 3 decimals, which read back as
  // the 16-bit files' value.
  std::istringstream csv(app::HeightMapFile(".csv", landscape, ground));
  std::size_t i = 0, rows = 0;
  for (std::string line; std::getline(csv, line); ++rows) {
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ','); ++i) {
      ASSERT_EQ(cell.size() - cell.find('.'), 4u) << cell;
      ASSERT_LT(i, expected.size());
      ASSERT_EQ(std::lround((std::stod(cell) + 63) * 520), expected[i]) << cell << " at " << i;
    }
  }
  EXPECT_EQ(rows, static_cast<std::size_t>(Size));
  EXPECT_EQ(i, expected.size());
}

TEST(FinerHeightMaps, TheStatisticsSayTheSizeAndWhatEnginesNeedOfIt) {
  struct Case {
    int size;
    const char* unreal;  // the largest of Unreal's own sizes within it
  };
  for (const Case c : {Case{257, "253"}, Case{1025, "1009"}, Case{4097, "4033"}}) {
    SCOPED_TRACE(c.size);
    const app::Landscape landscape = Finer(c.size);
    const app::Ground ground{0.5, 2.0};
    const std::string json = app::StatsJson(landscape, ground);
    const std::vector<uint16_t> values = ExpectedValues(landscape);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const std::string size = std::to_string(c.size);
    for (const std::string& field :
         {"\"heightmap\": {\"value\": \"(h + 63) * 520\", \"min\": " + std::to_string(*low) +
              ", \"max\": " + std::to_string(*high) + ", \"sea_level\": 32760, \"size\": " + size +
              ", \"spacing_m\": 0.5, ",
          "\"unity_terrain_width_m\": " + std::to_string((c.size - 1) / 2) + ", ",
          "\"unity_heightmap_resolution\": " + size + ", \"unreal_crop_size\": " + c.unreal +
              "}}\n"}) {
      EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    }
  }
}

// The detail is real: the finest grid's map uses tens of thousands of values.
TEST(FinerHeightMaps, TheFinestGridUsesTensOfThousandsOfValues) {
  const app::Landscape landscape = Finer(4097);
  const std::vector<uint16_t> values =
      Samples(app::HeightMapFile(".r16", landscape, app::Ground{}), 0, true);
  ASSERT_EQ(values.size(), 4097u * 4097u);
  const std::set<uint16_t> distinct(values.begin(), values.end());
  EXPECT_GT(distinct.size(), 20000u);
}

// A landscape's files are the same bytes from a render of its own, from any
// worker of a batch, at any place in it.
TEST(FinerHeightMaps, TheSameBytesInEveryRunAndBatch) {
  TempDir dir;
  const std::vector<std::string> files = {"h{n}.png", "h{n}.r16", "h{n}.csv", "m{n}.glb",
                                          "t{n}.png"};
  const auto render = [&](const std::string& prefix, std::vector<std::string> args) {
    args.insert(args.begin(), {"render", "--size", "257", "--seed", "0x5EED"});
    for (const std::string& name : files) {
      const char* option = name[0] == 'h' ? "--heightmap" : name[0] == 'm' ? "--mesh" : "--texture";
      args.insert(args.end(), {option, dir.File(prefix + name)});
    }
    const auto result = RunOmbrith(args);
    ASSERT_EQ(result.status, 0) << result.err;
  };
  render("one-", {"--count", "3", "--generations", "2", "--jobs", "1"});
  render("three-", {"--count", "4", "--generations", "1", "--jobs", "3"});
  render("alone-", {"--generations", "3"});
  for (std::string name : files) {
    name.replace(name.find("{n}"), 3, "3");
    SCOPED_TRACE(name);
    const std::string alone = ReadFile(dir.File("alone-" + name));
    ASSERT_FALSE(alone.empty());
    EXPECT_TRUE(ReadFile(dir.File("one-" + name)) == alone);
    EXPECT_TRUE(ReadFile(dir.File("three-" + name)) == alone);
  }
}

}  // namespace
