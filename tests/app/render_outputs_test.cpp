// What render refuses before it makes anything: two outputs into one file,
// names that cannot tell a batch's landscapes apart, the batch's own
// descriptors, a picture onto a terminal under any name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::ProcessResult;
using testing_support::RunBinary;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The files a folder holds.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

TEST(RenderOutputs, TwoOutputsIntoOneFileAreRefusedBeforeAnyWork) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  const std::string u = dir.File("u.png");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--out", u, "--heightmap", u},
       "--out " + u + " and --heightmap " + u + " would write the same file"},
      {{"--out", u, "--heightmap", dir.File("sub/../u.png")}, "would write the same file"},
      {{"--heightmap", dir.File("h.csv"), "--heightmap", dir.File("./h.csv")},
       "--heightmap " + dir.File("h.csv") + " and "},
      {{"--out", dir.File("{seed}.png"), "--heightmap", dir.File("00000000.png")},
       "would write the same file"},
      {{"--out", dir.File("x{n}.png"), "--heightmap", dir.File("x{n}.png"), "--count", "3"},
       "could name the same file"},
      {{"--out", dir.File("x{n}.png"), "--heightmap", dir.File("./x1{n}.png"), "--count", "20"},
       "could name the same file"},
      {{"--out", dir.File("g/{seed}.png"), "--generations", "0", "--count", "3"},
       "would give two landscapes one name"},
      {{"--out", "/dev/fd/{n}", "--count", "3"},
       "file names must name files, not descriptors: /dev/fd/{n}"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = RunOmbrith(args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("ombrith render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"sub"});  // nothing was written
}

TEST(RenderOutputs, OutputsThatOnlyLookAlikeStillGo) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "$OMBRITH render --out u.png --heightmap u.r16 --heightmap u.csv --mesh u.glb && "
      "$OMBRITH render --out /dev/null --stats > /dev/null && "
      "$OMBRITH render --count 3 --out 'a{n}.png' --heightmap 'b{n}.png' --mesh '{seed}.obj' && "
      "$OMBRITH render --count 9 --out 'x{n}.png' --heightmap 'x1{n}.png' && ls | wc -l");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "31\n") << r.out;
}

// --stats writes to standard output: a picture there under any of its names
// would be mixed with it, and so would a batch's file that is the one the
// shell sent the statistics to.
TEST(RenderOutputs, NoOutputMixedWithTheStatistics) {
  TempDir dir;
  struct Case {
    std::string script;
    std::string says;
  } cases[] = {
      {"$OMBRITH render --out /dev/stdout --stats > f",
       "--out /dev/stdout and --stats would both write to standard output"},
      {"{ $OMBRITH render --out /dev/fd/1 --stats; echo status $? >&3; } 3>&1 | cat > f",
       "--out /dev/fd/1 and --stats would both"},
      {"$OMBRITH render --out f --stats > f", "--out f and --stats would both"},
      {"$OMBRITH render --count 5 --out 's{n}.png' --stats > s3.png",
       "--out s{n}.png could name the file --stats writes to"},
  };
  for (const Case& c : cases) {
    const bool piped = c.script.find("3>&1") != std::string::npos;
    const ProcessResult r = testing_support::RunScript(
        dir, piped ? c.script + "; cat f" : c.script + "; echo status $?");
    SCOPED_TRACE(c.script);
    EXPECT_EQ(r.out, "status 2\n");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A name holding a line break and a terminal's escape is said in one line
// of plain text.
TEST(RenderOutputs, NamesAreSaidAsPlainText) {
  TempDir dir;
  const std::string name = dir.File("gone/a\n\x1b[2Jb.png");
  const ProcessResult r = RunOmbrith({"render", "--out", name});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_NE(r.err.find("a\\x0A\\x1B[2Jb.png: No such file or directory"), std::string::npos)
      << r.err;
}

}  // namespace
