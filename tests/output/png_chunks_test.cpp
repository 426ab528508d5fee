// The chunk reader over files from outside: what it hands out, where it stops
// and why, and how far it reads.
#include "output/png_chunks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output/png_file.h"

namespace {

using Fault = output::PngChunkReader::Fault;

// Holds no zero byte, so the length taken from the literal is the full eight bytes.
constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";

// PNG's CRC-32 bit by bit, apart from the one the reader uses.
uint32_t Crc(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    // Without the cast a byte such as 0x89 could be sign-extended where char is signed, and would
    // disturb the upper 24 bits of the remainder.
    crc ^= static_cast<unsigned char>(c);
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the reflected
    // polynomial is applied exactly when a one is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D. The braces build
// the string from four characters, so the zero bytes stay in it.
std::string Big32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The length counts the data alone, while the CRC covers type and data but not the length. An
// empty IEND thus takes 12 bytes. Since the CRC is right for whatever is passed in, a chunk with a
// bad type or size built here must be refused for that, not for its checksum.
std::string Chunk(std::string_view type, std::string_view data) {
  const std::string body = std::string(type) + std::string(data);
  return Big32(static_cast<uint32_t>(data.size())) + body + Big32(Crc(body));
}

// A picture as the writer makes it: header, text, image data, end.
std::string Picture() {
  output::PngImage image;
  image.width = image.height = 1;
  image.kind = output::PngKind::Rgb8;
  image.pixels = {1, 2, 3};
  image.text = {{"Software", "Ombrith"}};
  return output::EncodePng(image);
}

struct Read {
  std::vector<std::string> types;
  Fault fault;
  std::string in;
  std::size_t bytes_read;
};

// Next returns nothing both at the proper end and at a fault, so the reason is asked for after the
// loop has ended.
Read ReadAll(output::PngChunkReader& reader) {
  Read read{{}, Fault::None, {}, 0};
  while (const auto chunk = reader.Next()) read.types.push_back(chunk->type);
  read.fault = reader.Problem();
  read.in = reader.ProblemChunk();
  read.bytes_read = reader.BytesRead();
  return read;
}

TEST(PngChunkReader, HandsOutWholeChunksAndStopsAtTheFirstFault) {
  const std::string picture = Picture();
  const std::string header = std::string(Signature) + Chunk("IHDR", std::string(13, '\1'));
  // The search finds the type, and the length field lies four bytes before it. With 8 bytes of
  // signature and 25 of header chunk, the text chunk starts at 33.
  const std::size_t text_at = picture.find("tEXt") - 4;
  std::string flipped = picture;
  // Eight bytes of length and type come first, so offset 10 is the third letter of "Software": f
  // (0x66) becomes b (0x62). Length and type stay valid, which leaves the CRC to show the change.
  flipped[text_at + 10] ^= 0x04;  // inside the text
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t limit;
    std::vector<std::string> types;
    Fault fault;
    // The type of the chunk the fault was met in; empty when the bytes end or the limit falls
    // before a type was read.
    std::string in;
  };
  // The cuts are counted from text_at: 12 bytes further leaves length, type and four bytes of
  // data, so the chunk can be named, while a cut just before IDAT's length leaves no name to give.
  // A limit of text_at + 13 has room for the text chunk's length and type, but not for its 16
  // bytes of data and its CRC.
  const Case cases[] = {
      {"a picture", picture, 1 << 20, {"IHDR", "tEXt", "IDAT", "IEND"}, Fault::None, ""},
      {"nothing", "", 1 << 20, {}, Fault::NotPng, ""},
      {"another kind of file", "GIF89a\1\0\1\0", 1 << 20, {}, Fault::NotPng, ""},
      {"the signature alone", std::string(Signature), 1 << 20, {}, Fault::CutShort, ""},
      {"text where the header belongs",
       std::string(Signature) + Chunk("tEXt", "Comment\0x"),
       1 << 20,
       {},
       Fault::NoHeader,
       "tEXt"},
      {"a header of the wrong size",
       std::string(Signature) + Chunk("IHDR", std::string(12, '\1')),
       1 << 20,
       {},
       Fault::NoHeader,
       "IHDR"},
      {"a flipped bit", flipped, 1 << 20, {"IHDR"}, Fault::BadCrc, "tEXt"},
      {"cut inside a chunk",
       picture.substr(0, text_at + 12),
       1 << 20,
       {"IHDR"},
       Fault::CutShort,
       "tEXt"},
      {"cut between chunks",
       picture.substr(0, picture.find("IDAT") - 4),
       1 << 20,
       {"IHDR", "tEXt"},
       Fault::CutShort,
       ""},
      {"a length of 32 bits",
       header + Big32(0x8000'0000) + "tEXt",
       1 << 20,
       {"IHDR"},
       Fault::Damaged,
       "tEXt"},
      {"a type that is not letters",
       header + Chunk("tE%t", "x"),
       1 << 20,
       {"IHDR"},
       Fault::Damaged,
       "tE%t"},
      {"more than the limit", picture, text_at + 13, {"IHDR"}, Fault::PastLimit, "tEXt"},
      {"a limit inside the signature", picture, 7, {}, Fault::PastLimit, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    output::PngChunkReader reader(c.bytes, c.limit);
    const Read read = ReadAll(reader);
    EXPECT_EQ(read.types, c.types);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.in, c.in);
    EXPECT_LE(read.bytes_read, c.limit);
    EXPECT_FALSE(reader.Next());  // a fault stays
  }
}

TEST(PngChunkReader, GivesEachChunksDataAsTheFileHasIt) {
  // The header's data is plain characters, so this also shows that the reader hands out 13 bytes
  // with a right CRC without judging the fields. The text is given its length because a zero byte
  // would otherwise end it.
  const std::string png = std::string(Signature) + Chunk("IHDR", "0123456789abc") +
                          Chunk("tEXt", std::string("a\0b", 3)) + Chunk("IEND", "");
  output::PngChunkReader reader(png, 1 << 20);
  const auto header = reader.Next();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->data, "0123456789abc");
  const auto text = reader.Next();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->data, std::string("a\0b", 3));
  EXPECT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Problem(), Fault::None);
  EXPECT_EQ(reader.BytesRead(), png.size());
}

// A chunk that claims more than the limit leaves is refused from its length
// alone, before any of it is read.
TEST(PngChunkReader, ReadsNoChunkThatWouldPassTheLimit) {
  // 0x7FFFFFFF is the largest length PNG allows, so it is the limit that refuses it; 0x80000000 is
  // reported as damage instead. The bytes read are 8 + 25 + 8 = 41, up to the end of the type.
  const std::string png =
      std::string(Signature) + Chunk("IHDR", std::string(13, '\1')) + Big32(0x7FFF'FFFF) + "tEXt";
  const std::string file = png + std::string(1000, 'x');
  output::PngChunkReader reader(file, 1 << 20);
  const Read read = ReadAll(reader);
  EXPECT_EQ(read.fault, Fault::PastLimit);
  EXPECT_EQ(read.bytes_read, png.size());
}

// From a descriptor, only the bytes of the chunks asked for are taken: what
// follows stays in the pipe for whoever reads it next.
TEST(PngChunkReader, TakesFromADescriptorOnlyTheBytesOfWhatItIsAskedFor) {
  const std::string picture = Picture();
  const std::string after = "and more";
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // Both writes are done before anything reads, which works because these few bytes fit in the
  // pipe's buffer.
  ASSERT_EQ(::write(pipe_fds[1], picture.data(), picture.size()),
            static_cast<ssize_t>(picture.size()));
  ASSERT_EQ(::write(pipe_fds[1], after.data(), after.size()), static_cast<ssize_t>(after.size()));
  ::close(pipe_fds[1]);
  output::PngChunkReader reader(pipe_fds[0], 1 << 20);
  std::vector<std::string> types;
  // A look at the next chunk's type reads its length and type, not its data.
  while (reader.PeekType() != "IDAT") types.push_back(reader.Next()->type);
  EXPECT_EQ(reader.BytesRead(), picture.find("IDAT") + 4);
  while (const auto chunk = reader.Next()) types.push_back(chunk->type);
  // IDAT is in the list although its type had already been peeked at: a peek does not use the
  // chunk up.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
  EXPECT_EQ(reader.BytesRead(), picture.size());
  char rest[64];
  // The buffer is larger than the eight bytes expected, so picture bytes left behind would raise
  // the count.
  EXPECT_EQ(::read(pipe_fds[0], rest, sizeof rest), static_cast<ssize_t>(after.size()));
  ::close(pipe_fds[0]);
}

TEST(PngChunkReader, SaysWhenTheDescriptorCannotBeRead) {
  // A directory opens for reading, but read on it fails with EISDIR, which gives a read error
  // without a special device.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  output::PngChunkReader reader(fd, 1 << 20);
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Problem(), Fault::ReadError);
  EXPECT_EQ(reader.ReadErrno(), EISDIR);
  ::close(fd);
}

}  // namespace
