// The chunks of a PNG file from outside, read in order from its start and no
// further than they are asked for: the signature, the header chunk (IHDR)
// first, and the CRC of every chunk checked before its data is handed out.
// A limit on the bytes read keeps a file of any size, or a device that never
// ends, from being read for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace output {

struct PngChunk {
  std::string type;  // four letters
  std::string data;
};

class PngChunkReader {
 public:
  enum class Fault : uint8_t {
    None,       // every chunk so far whole, up to IEND if Next said no more
    NotPng,     // not a PNG's signature (an empty file, too)
    NoHeader,   // the first chunk is not a header of 13 bytes
    CutShort,   // the bytes end before IEND: inside a chunk or between two
    BadCrc,     // a chunk's CRC does not match its type and data
    Damaged,    // a chunk's length or type cannot be a chunk's
    PastLimit,  // the next chunk would take the bytes read past the limit
    ReadError,  // the descriptor could not be read (errno kept in ReadErrno)
  };

  // Bytes held whole, or an open descriptor (not closed here), of which no
  // more than limit bytes are read.
  PngChunkReader(std::string_view bytes, std::size_t limit);
  PngChunkReader(std::string&& bytes,
                 std::size_t limit) = delete;  // the bytes must outlive the reader
  PngChunkReader(int fd, std::size_t limit);

  // The next chunk, whole and its CRC right; nullopt after IEND or at the
  // first fault, which stays.
  std::optional<PngChunk> Next();
  // The type of the chunk Next would give, from its length and type alone:
  // a reader can stop before a chunk it has no use for is read.
  std::optional<std::string> PeekType();

  Fault Problem() const { return fault_; }
  // The type of the chunk the fault was found in ("" for the signature, or
  // where the bytes ended between chunks).
  const std::string& ProblemChunk() const { return fault_chunk_; }
  int ReadErrno() const { return read_errno_; }
  std::size_t BytesRead() const { return read_; }

 private:
  // Exactly n more bytes, or false (a fault set) when they cannot be had.
  bool Take(std::size_t n, std::string& out);
  // Sets the fault (a read error before all else) and ends the reading; false.
  bool Stop(Fault fault, std::string chunk = {});
  // The next chunk's length and type, read once; then its data and CRC.
  bool ReadHeader();
  bool ReadData(PngChunk& chunk);

  std::string_view bytes_;
  int fd_ = -1;
  std::size_t limit_;
  std::size_t read_ = 0;
  bool started_ = false;
  bool header_read_ = false;
  uint32_t length_ = 0;
  std::string type_;
  bool ended_ = false;
  Fault fault_ = Fault::None;
  std::string fault_chunk_;
  int read_errno_ = 0;
};

}  // namespace output
