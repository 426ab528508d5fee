// Text put into a PNG another encoder made, and the CRC-32 the page computes
// its chunks with, which has no libdeflate.
#include "output/png_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/png_chunks.h"
#include "output/private/crc32.h"
#include "output/private/deflate.h"

namespace {

constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";

// Two RGB pixels in one row, six bytes; the text is all that differs between the pictures made
// here.
output::PngImage Image(output::PngText text) {
  output::PngImage image;
  image.width = 2;
  image.height = 1;
  image.kind = output::PngKind::Rgb8;
  image.pixels = {1, 2, 3, 4, 5, 6};
  image.text = std::move(text);
  return image;
}

TEST(InsertPngText, GivesTheFileOmbrithsWriterMakesWithThatText) {
  const std::string plain = output::EncodePng(Image({}));
  for (const std::string settings : {"", "--seed 0x0000BEEF --view flip --edges black"}) {
    const output::PngText text = output::PictureText(settings);
    const std::optional<std::string> with = output::InsertPngText(plain, text);
    ASSERT_TRUE(with) << settings;
    // Compared byte for byte, so the inserted chunks must have the place, order and form that the
    // encoder gives them.
    EXPECT_EQ(*with, output::EncodePng(Image(text))) << settings;

    // The limit is exactly the file's size: reading to the end must not count as passing it.
    output::PngChunkReader reader(*with, with->size());
    std::vector<std::string> read;
    while (const auto chunk = reader.Next()) {
      // Text chunks are listed by their data and others by their type, so one list checks both
      // order and content.
      read.push_back(chunk->type == "tEXt" ? chunk->data : chunk->type);
    }
    EXPECT_EQ(reader.Problem(), output::PngChunkReader::Fault::None) << settings;
    // Sixteen is 8 for the keyword, 1 for the zero byte and 7 for the value. With empty settings
    // this is the one text chunk expected.
    std::vector<std::string> expected = {"IHDR", std::string("Software\0Ombrith", 16)};
    if (!settings.empty()) expected.push_back(std::string("Ombrith-Settings") + '\0' + settings);
    expected.insert(expected.end(), {"IDAT", "IEND"});
    EXPECT_EQ(read, expected) << settings;
  }
}

TEST(InsertPngText, RefusesWhatDoesNotBeginAsAPngWithAWholeHeader) {
  const std::string plain = output::EncodePng(Image({}));
  const auto flipped = [&plain](std::size_t at) {
    std::string bytes = plain;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
  };
  // Signature and header chunk take 8 + 12 + 13 = 33 bytes, so the cut leaves 32, one too few. The
  // flips hit the signature (0), the header's length (11, where 13 becomes 29), its type (13), its
  // height (20) and its CRC (30). A flipped height still looks like a header, so it takes the CRC
  // to refuse it.
  for (const std::string& bytes :
       {std::string(), std::string("GIF89a\1\0\1\0"), std::string(Signature),
        plain.substr(0, 8 + 12 + 13 - 1), flipped(0), flipped(11), flipped(13), flipped(20),
        flipped(30)}) {
    EXPECT_FALSE(output::InsertPngText(bytes, output::PictureText("--seed 1")))
        << testing::PrintToString(bytes.substr(0, 40));
  }
}

TEST(TableCrc32, AgreesWithTheCompressorsCrc) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
  EXPECT_EQ(output::TableCrc32(0, "123456789", 9), 0xCBF43926u);  // the check value
  // Sizes of nothing, one byte, an odd 17 and the whole 1000.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{17}, bytes.size()}) {
    EXPECT_EQ(output::TableCrc32(0, bytes.data(), size), output::Crc32(0, bytes.data(), size))
        << size;
  }
  // Carried on from a value so far, as a chunk's type and then its data.
  const uint32_t head = output::TableCrc32(0, bytes.data(), 300);
  // The finished value of the first 300 bytes is the start value for the other 700, and the result
  // must equal one pass over all 1000.
  EXPECT_EQ(output::TableCrc32(head, bytes.data() + 300, 700),
            output::Crc32(0, bytes.data(), 1000));
}

}  // namespace
