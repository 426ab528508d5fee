// A finer landscape's files as the binary writes them are the same bytes in
// every run, on any number of jobs, at any place in a batch, and from the
// seed of its own Generate alone: its picture, drawn from the finer map, and
// its height maps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The files of a landscape at size 1025 (its height maps and its picture,
// drawn from the finer map), by the name they were given with {n} standing
// for its generation.
constexpr const char* Kinds[] = {".r16", ".png", "-picture.png"};

std::vector<std::string> Files(const TempDir& dir, const std::string& name, uint32_t generation) {
  std::vector<std::string> contents;
  for (const char* kind : Kinds) {
    const std::string file = dir.File(name + std::to_string(generation) + kind);
    contents.push_back(ReadFile(file));
    EXPECT_FALSE(contents.back().empty()) << file;
  }
  return contents;
}

std::vector<std::string> Render(const TempDir& dir, const std::string& name,
                                std::vector<std::string> args) {
  for (const char* kind : Kinds) {
    args.push_back(std::string(kind) == "-picture.png" ? "--out" : "--heightmap");
    args.push_back(dir.File(name + "{n}" + kind));
  }
  args.insert(args.begin(), {"render", "--size", "1025", "--roughness", "rough"});
  return args;
}

// A picture's pixels, without the settings it carries.
std::vector<uint8_t> Pixels(const std::string& png) {
  const std::optional<output::PngImage> image = testing_support::DecodePng(png);
  return image ? image->pixels : std::vector<uint8_t>();
}

TEST(RefineFiles, AreTheSameInEveryRunOnAnyJobsAtAnyPlaceInABatch) {
  TempDir dir;
  ASSERT_EQ(RunOmbrith(Render(dir, "alone", {"--seed", "0xABCD", "--generations", "7"})).status, 0);
  const std::vector<std::string> alone = Files(dir, "alone", 7);
  ASSERT_EQ(RunOmbrith(Render(dir, "again", {"--seed", "0xABCD", "--generations", "7"})).status, 0);
  EXPECT_EQ(Files(dir, "again", 7), alone);
  for (const char* jobs : {"1", "3"}) {
    // The third of a batch from generation 5.
    const std::string name = std::string("batch") + jobs + "-";
    ASSERT_EQ(RunOmbrith(Render(dir, name,
                                {"--seed", "0xABCD", "--generations", "5", "--count", "4", "--jobs",
                                 jobs}))
                  .status,
              0);
    EXPECT_EQ(Files(dir, name, 7), alone) << jobs << " jobs";
  }
}

TEST(RefineFiles, TheSeedOfALandscapesOwnGenerateMakesItAgain) {
  TempDir dir;
  const testing_support::ProcessResult first = RunOmbrith(
      Render(dir, "first", {"--seed", "0x77", "--generations", "3", "--view", "flip", "--stats"}));
  ASSERT_EQ(first.status, 0);
  const std::string key = "\"generation_seed\": \"";
  const std::size_t at = first.out.find(key);
  ASSERT_NE(at, std::string::npos) << first.out;
  const std::string seed = first.out.substr(at + key.size(), 10);
  ASSERT_EQ(RunOmbrith(Render(dir, "own", {"--seed", seed, "--view", "flip"})).status, 0);
  // The settings chunks of the PNGs name the seeds they were made from, which differ.
  const std::vector<std::string> own = Files(dir, "own", 1), earlier = Files(dir, "first", 3);
  EXPECT_EQ(own[0], earlier[0]);
  const std::vector<uint8_t> pixels = Pixels(own[2]);
  EXPECT_EQ(pixels.size(), std::size_t{2560} * 1600);
  EXPECT_EQ(pixels, Pixels(earlier[2]));
}

}  // namespace
