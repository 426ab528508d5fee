// `render --from` on files that are not what they seem: damaged or cut
// pictures, endless devices, huge files, FIFOs without a writer. Each is
// refused at once in one line; good pictures are taken as ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "watched_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::RunWatched;
using testing_support::TempDir;

std::string Big32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

class FromPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunOmbrith({"render", "--seed", "0x1234", "--roughness", "rough", "--out",
                          dir.File("good.png")})
                  .status,
              0);
    good = ReadFile(dir.File("good.png"));
    settings_at = good.find("--seed 0x00001234");
    ASSERT_NE(settings_at, std::string::npos);
    chunk_end = good.find("IDAT") - 4;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  // One refusal: status 2, one line that names the file and says why, nothing written.
  void ExpectRefused(const testing_support::ProcessResult& r, const std::string& says) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ombrith render: " + says + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
  }

  TempDir dir;
  std::string good;
  std::size_t settings_at = 0;
  std::size_t chunk_end = 0;  // where the chunks before the image data end
};

TEST_F(FromPictureTest, RefusesADamagedOrIncompletePicture) {
  std::string flipped = good;
  flipped[settings_at + 16] ^= 0x01;  // the seed's last digit: 0x1235 would be another landscape
  const std::string header = good.substr(0, 33);
  const std::size_t text_at =
      settings_at - 25;  // the settings' tEXt chunk: length, type, keyword, text, CRC
  const uint32_t text_length = static_cast<unsigned char>(good[text_at + 2]) << 8 |
                               static_cast<unsigned char>(good[text_at + 3]);
  const std::string text = good.substr(text_at, 12 + text_length);
  std::string header_crc = good;
  header_crc[32] ^= 0x10;
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;
  };
  const Case cases[] = {
      {"flipped.png", flipped, "is damaged: the CRC of its tEXt chunk is wrong"},
      {"header-crc.png", header_crc, "is damaged: the CRC of its IHDR chunk is wrong"},
      {"cut.png", good.substr(0, chunk_end), "is cut short before its image data"},
      {"cut-in-image.png", good.substr(0, chunk_end + 6), "is cut short before its image data"},
      {"no-header.png", good.substr(0, 8) + text + good.substr(chunk_end),
       "is not a whole PNG: its first chunk is tEXt, not the header (IHDR)"},
      {"huge-chunk.png", header + Big32(0x7FFF'0000) + "tEXt" + std::string(64, 'x'),
       "has more than 1024 KiB before its image data"},
      {"ends-early.png", header + text + good.substr(good.size() - 12),
       "is not a whole PNG: it ends before its image data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    ExpectRefused(RunWatched({"render", "--from", path, "--out", dir.File("never.png")}),
                  path + " " + c.says);
  }
}

TEST_F(FromPictureTest, RefusesEndlessHugeAndWriterlessFilesAtOnce) {
  const std::string sparse = dir.File("sparse");
  {
    FILE* file = std::fopen(sparse.c_str(), "wb");
    ASSERT_EQ(::ftruncate(::fileno(file), off_t{4} << 30), 0);
    std::fclose(file);
  }
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = Write("empty.png", "");
  struct Case {
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero is not a PNG"},
      {sparse, sparse + " is not a PNG"},
      {fifo, fifo + " is a FIFO or pipe with nothing in it and no writer"},
      {empty, empty + " is empty, not a PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectRefused(RunWatched({"render", "--from", c.path, "--out", dir.File("never.png")}), c.says);
  }
}

// From a pipe the picture is read up to its image data and no further: the
// rest is still in the pipe when the render is done.
TEST_F(FromPictureTest, ReadsAPipeOnlyUpToTheImageData) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_LT(good.size(), 65536u);  // the whole picture fits in the pipe
  ASSERT_EQ(::write(pipe_fds[1], good.data(), good.size()), static_cast<ssize_t>(good.size()));
  ::close(pipe_fds[1]);
  const auto r =
      RunWatched({"render", "--from", "/dev/stdin", "--out", dir.File("again.png")}, pipe_fds[0]);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("again.png")), good);
  std::string rest(good.size(), '\0');
  const ssize_t left = ::read(pipe_fds[0], rest.data(), rest.size());
  ::close(pipe_fds[0]);
  // What is left begins with the image data's own bytes, after its length and type.
  ASSERT_EQ(left, static_cast<ssize_t>(good.size() - chunk_end - 8));
  EXPECT_EQ(rest.substr(0, static_cast<std::size_t>(left)), good.substr(chunk_end + 8));
}

// What --from took before it still takes: the pictures and height maps that
// render writes.
TEST_F(FromPictureTest, TakesThePicturesAndHeightMapsOfRender) {
  ASSERT_EQ(
      RunOmbrith({"render", "--from", dir.File("good.png"), "--heightmap", dir.File("map.png")})
          .status,
      0);
  for (const std::string& from : {dir.File("good.png"), dir.File("map.png")}) {
    SCOPED_TRACE(from);
    const auto r = RunWatched({"render", "--from", from, "--out", dir.File("again.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir.File("again.png")), good);
  }
}

}  // namespace
