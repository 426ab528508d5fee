// At the program's own size every file render writes is what it has always
// been, byte for byte: each file's length and FNV-1a hash as the render of
// the same command wrote them before files were written as they are made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

struct File {
  const char* option;
  const char* name;
  std::size_t size;
  uint64_t hash;
};

TEST(DefaultSizeFiles, AreByteForByteAsTheyWere) {
  struct Case {
    std::vector<std::string> settings;
    std::vector<File> files;
  };
  const Case cases[] = {
      {{"--seed", "0xB0B", "--roughness", "rough", "--view", "flip"},
       {{"--out", "a.png", 24489, 0x38091D82FA496ACEull},
        {"--heightmap", "a.png.png", 13783, 0x251F5FDE5DF75E91ull},
        {"--heightmap", "a.pgm", 33299, 0x73FE0CA9E7BD69F3ull},
        {"--heightmap", "a.r16", 33282, 0xE3862DBF451D05A4ull},
        {"--heightmap", "a.csv", 49144, 0xC4A032FD768D398Eull},
        {"--heightmap", "a.json", 573, 0xD7AA18A953FF7C6Cull},
        {"--mesh", "a.glb", 796692, 0x3EBBF72D6A1D6CC4ull},
        {"--mesh", "a.gltf", 1062705, 0xFA014B46559BECE4ull},
        {"--mesh", "a.obj", 2350258, 0xC5F2B1B08418394Full},
        {"--mesh", "a.stl", 1638484, 0xB72900FF92A0E626ull}}},
      {{"--seed", "7", "--generations", "3", "--view", "invert", "--spacing", "2.5",
        "--height-scale", "0.5"},
       {{"--heightmap", "b.png", 9329, 0x7432DCD133EAB382ull},
        {"--heightmap", "b.csv", 47400, 0x4F6BECE83B452528ull},
        {"--mesh", "b.gltf", 1062699, 0x1945568FF640BF87ull},
        {"--mesh", "b.obj", 2292201, 0xB10094BB7B487473ull}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const File& file : c.files) {
      SCOPED_TRACE(file.name);
      std::vector<std::string> args = {"render"};
      args.insert(args.end(), c.settings.begin(), c.settings.end());
      args.insert(args.end(), {file.option, dir.File(file.name)});
      ASSERT_EQ(RunOmbrith(args).status, 0);
      const std::string bytes = ReadFile(dir.File(file.name));
      EXPECT_EQ(bytes.size(), file.size);
      EXPECT_EQ(Fnv1a(bytes), file.hash);
    }
  }
  // The statistics are the .json height map's line.
  TempDir dir;
  const auto stats = RunOmbrith(
      {"render", "--seed", "0xB0B", "--roughness", "rough", "--view", "flip", "--stats"});
  ASSERT_EQ(stats.status, 0);
  EXPECT_EQ(stats.out.size(), 573u);
  EXPECT_EQ(Fnv1a(stats.out), 0xD7AA18A953FF7C6Cull);
}

}  // namespace
