// A finer landscape's files as the binary writes them are the same bytes in
// every run, on any number of jobs, at any place in a batch, and from the
// seed of its own Generate alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The files of a landscape at size 1025, by the name they were given with {n}
// standing for its generation.
std::vector<std::string> Files(const TempDir& dir, const std::string& name, uint32_t generation) {
  std::vector<std::string> contents;
  for (const char* kind : {".r16", ".png"}) {
    const std::string file = dir.File(name + std::to_string(generation) + kind);
    contents.push_back(ReadFile(file));
    EXPECT_FALSE(contents.back().empty()) << file;
  }
  return contents;
}

std::vector<std::string> Render(const TempDir& dir, const std::string& name,
                                std::vector<std::string> args) {
  for (const char* kind : {".r16", ".png"}) {
    args.push_back("--heightmap");
    args.push_back(dir.File(name + "{n}" + kind));
  }
  args.insert(args.begin(), {"render", "--size", "1025", "--roughness", "rough"});
  return args;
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
  // The settings chunk of the PNG names the seeds it was made from, which differ.
  EXPECT_EQ(Files(dir, "own", 1)[0], Files(dir, "first", 3)[0]);
}

}  // namespace
