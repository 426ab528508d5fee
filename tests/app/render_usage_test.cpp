// What render tells a user who gets it wrong: a bad argument in one line
// with status 2, a path it cannot write with status 1 and nothing left
// behind; and the help that names every option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "support/run_binary.h"

namespace {

using render_testing::Lines;
using render_testing::RenderTest;
using testing_support::RunOmbrith;

// Runs render with arguments it has to refuse, with paths it cannot write and with --help, and
// judges the status and the two output texts that RunOmbrith hands back. Refusals must leave
// standard output empty and make no picture. The write failures share the fixture's directory,
// whose entries are counted after the last run to show that a failed write leaves no stray file.
TEST_F(RenderTest, UsageErrorsAreOneLineAndStatusTwo) {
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
    // Names the case by its option when a check fails. The bare {"render"} has one element, so
    // min(1, 0) picks args[0]; the longer ones give args[1], such as --seed.
    SCOPED_TRACE(args[std::min<std::size_t>(1, args.size() - 1)]);
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // Either prefix will do, but it must open the text: rfind from position 0 can match nowhere
    // later.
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
    // Puts a directory where the third case wants its picture. On later passes it is already
    // there, which create_directory takes without an error.
    std::filesystem::create_directory(dir.File("sub"));
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrith render: ", 0), 0u) << r.err;
    // In all three cases args[2] is the path, and the message has to name it.
    EXPECT_NE(r.err.find(args[2]), std::string::npos) << r.err;
  }
  // The directory in the way is still a directory, and no temporary file is left beside it.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub")));
  // The one entry is sub itself; a temporary file left beside it would make two.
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
    // The help goes to standard output, unlike the refusals above.
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
