// The file names of a batch as patterns: which tell the landscapes apart,
// and which two could ever give one name.
#include "app/render/commands/name_patterns.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace app {
namespace {

TEST(NamePatterns, WhichTellTheLandscapesApart) {
  struct Case {
    const char* pattern;
    Generations generations;
    bool apart;
  } cases[] = {
      {"x{n}.png", {0, 9}, true},
      {"{seed}.png", {1, 4294967295u}, true},  // seeds repeat only after 2^32 steps
      {"{seed}.png", {0, 2}, false},           // generation 0 keeps generation 1's seed
      {"{seed}-{seed}.png", {0, 1}, false},
      {"{n}{seed}.png", {0, 1}, true},
      {"{seed}.png", {0, 0}, true},  // one landscape alone
      {"plain.png", {3, 3}, true},
      {"plain.png", {3, 4}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TellsApart(c.pattern, c.generations), c.apart)
        << c.pattern << " " << c.generations.first << ".." << c.generations.last;
  }
}

TEST(NamePatterns, WhichCanGiveTheSameName) {
  struct Case {
    const char* a;
    const char* b;
    Generations generations;
    bool coincide;
  } cases[] = {
      {"u{n}.png", "u{n}.png", {1, 3}, true},  // the same pattern twice
      {"a{n}.png", "b{n}.png", {1, 100}, false},
      {"{n}.png", "{n}.r16", {1, 100}, false},
      {"x{n}.png", "x1{n}.png", {1, 100}, true},    // x11.png both ways
      {"x{n}.png", "x1{n}.png", {1, 9}, false},     // but not with one digit
      {"x{n}.png", "x0{n}.png", {1, 1000}, false},  // {n} never starts with a 0
      {"x{n}.png", "x0.png", {0, 5}, true},         // but generation 0 is "0"
      {"x{n}.png", "x0.png", {1, 5}, false},
      {"{seed}.png", "{n}.png", {1, 99999999}, true},  // 8 decimal digits are hex digits too
      {"{seed}.png", "{n}.png", {1, 9999999}, false},  // 7 are too few
      {"{seed}.png", "abcdef01.png", {1, 5}, false},   // hex digits are upper case
      {"{seed}.png", "ABCDEF01.png", {1, 5}, true},
      {"{n}-{seed}.png", "5-{seed}.png", {1, 9}, true},
      {"{n}.png", "{n}.png.png", {1, 9}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanCoincide(c.a, c.b, c.generations), c.coincide) << c.a << " and " << c.b;
    EXPECT_EQ(CanCoincide(c.b, c.a, c.generations), c.coincide) << c.b << " and " << c.a;
  }
}

TEST(NamePatterns, FoldersAreComparedAsTheyReallyAre) {
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(CanonicalPattern("x{n}.png"), here + "/x{n}.png");
  EXPECT_EQ(CanonicalPattern("./d/../x{n}.png"), here + "/x{n}.png");
  EXPECT_EQ(CanonicalPattern("d//./x{n}/./a.png"), here + "/d/x{n}/a.png");
  EXPECT_EQ(CanonicalPattern("/tmp/{n}.png"),
            std::filesystem::canonical("/tmp").string() + "/{n}.png");
  EXPECT_TRUE(
      CanCoincide(CanonicalPattern("./x{n}.png"), CanonicalPattern(here + "//x{n}.png"), {1, 2}));
}

TEST(NamePatterns, DescriptorsAreNoFolderForABatch) {
  EXPECT_TRUE(InDescriptorFolder("/dev/fd/{n}"));
  EXPECT_TRUE(InDescriptorFolder("/proc/self/fd/{n}"));
  EXPECT_TRUE(InDescriptorFolder("/proc/" + std::to_string(::getpid()) + "/fd/{n}"));
  EXPECT_FALSE(InDescriptorFolder("/dev/{n}.png"));
  EXPECT_FALSE(InDescriptorFolder("fd/{n}.png"));
}

}  // namespace
}  // namespace app
