// The tests' PNG reader on files that are not whole: cut short anywhere, a
// byte changed anywhere, a header that promises what the data cannot hold or
// what the program never writes. Each is refused with a reason, libpng says
// nothing on standard error, and the process goes on.
#include "support/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "output/png_file.h"

namespace {

// A picture of each kind the program writes, small enough to spoil at every byte.
std::vector<std::string> Files() {
  std::vector<std::string> files;
  for (const output::PngKind kind :
       {output::PngKind::Indexed8, output::PngKind::Gray16, output::PngKind::Rgb8}) {
    output::PngImage image;
    image.width = 7;
    image.height = 5;
    image.kind = kind;
    const std::size_t bytes = kind == output::PngKind::Indexed8 ? 1
                              : kind == output::PngKind::Gray16 ? 2
                                                                : 3;
    for (std::size_t i = 0; i < image.width * image.height * bytes; ++i)
      image.pixels.push_back(static_cast<uint8_t>(i * 37));
    if (kind == output::PngKind::Indexed8) image.palette.assign(3 * 256, 9);
    image.text = {{"Software", "Ombrith"}, {"Ombrith-Settings", "--seed 7"}};
    image.pixels_per_metre = std::make_pair(3780u, 3150u);
    files.push_back(output::EncodePng(image));
  }
  return files;
}

// Decodes, expecting a refusal with a reason and not a word from libpng.
void ExpectRefused(const std::string& bytes) {
  std::string why;
  testing::internal::CaptureStderr();
  const auto image = testing_support::DecodePng(bytes, &why);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(image.has_value());
  EXPECT_NE(why, "");
}

TEST(PngReader, AFileCutShortAnywhereIsRefused) {
  for (const std::string& file : Files()) {
    ASSERT_TRUE(testing_support::DecodePng(file).has_value());
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(std::to_string(size) + " of " + std::to_string(file.size()) + " bytes");
      ExpectRefused(file.substr(0, size));
    }
  }
}

// Every byte is the signature's or a chunk's, and every chunk has a checksum.
TEST(PngReader, AFileWithAnyByteChangedIsRefused) {
  for (const std::string& file : Files()) {
    for (std::size_t at = 0; at < file.size(); ++at) {
      for (const int flip : {0x01, 0x80}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(file.size()) + " ^ " +
                     std::to_string(flip));
        std::string spoilt = file;
        spoilt[at] = static_cast<char>(spoilt[at] ^ flip);
        ExpectRefused(spoilt);
      }
    }
  }
}

// The file with its header's fields at these offsets (from the file's
// start) set, and the header's checksum made to match.
std::string WithHeader(std::string file, uint32_t width, uint32_t height, uint8_t depth,
                       uint8_t colour_type, uint8_t interlace) {
  const auto put32 = [&file](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      file[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  };
  put32(16, width);
  put32(20, height);
  file[24] = static_cast<char>(depth);
  file[25] = static_cast<char>(colour_type);
  file[28] = static_cast<char>(interlace);
  put32(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17)));
  return file;
}

TEST(PngReader, AHeaderPromisingWhatTheFileCannotBeIsRefused) {
  const std::string rgb = Files()[2];
  ASSERT_TRUE(testing_support::DecodePng(WithHeader(rgb, 7, 5, 8, 2, 0))
                  .has_value());  // the header as it is
  struct Case {
    const char* name;
    uint32_t width, height;
    uint8_t depth, colour_type, interlace;
  };
  const Case cases[] = {
      {"a million pixels square", 1'000'000, 1'000'000, 8, 2, 0},
      {"more rows than the data could hold", 7, 1'000'000, 8, 2, 0},
      {"wider than the data could hold", 1'000'000, 5, 8, 2, 0},
      {"no pixels", 0, 5, 8, 2, 0},
      {"interlaced", 7, 5, 8, 2, 1},
      {"RGB with alpha", 7, 5, 8, 6, 0},
      {"8-bit grey", 7, 5, 8, 0, 0},
      {"16-bit RGB", 7, 5, 16, 2, 0},
      {"no such colour type", 7, 5, 8, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(WithHeader(rgb, c.width, c.height, c.depth, c.colour_type, c.interlace));
  }
}

}  // namespace
