/*
 * Walks a PNG's chunks from a byte view or a descriptor, checking each before it is handed out.
 * Next and PeekType both go through ReadHeader, which checks the signature once and keeps the
 * length and type until Next uses them; ReadData then fetches the data and its CRC. Bytes come
 * through Take, which keeps the running count that the limit is held against. A failure goes
 * through Stop, after which nothing more is read.
 */
#include "output/png_chunks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "output/private/deflate.h"

namespace output {
namespace {

constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t HeaderLength = 13;
// A chunk's length has 31 bits: the top one is never set.
constexpr uint32_t LargestLength = 0x7FFF'FFFF;

uint32_t Big32(std::string_view bytes) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool IsChunkType(std::string_view type) {
  return std::all_of(type.begin(), type.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

PngChunkReader::PngChunkReader(std::string_view bytes, std::size_t limit)
    : bytes_(bytes), limit_(limit) {}

PngChunkReader::PngChunkReader(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}

bool PngChunkReader::Take(std::size_t n, std::string& out) {
  out.clear();
  if (fd_ < 0) {
    const std::size_t got = std::min(n, bytes_.size());
    out.assign(bytes_.substr(0, got));
    bytes_.remove_prefix(got);
    read_ += got;
    return got == n;
  }
  out.resize(n);
  std::size_t got = 0;
  // A pipe may give fewer bytes than asked for, so reading goes on until n are had, the input ends
  // or an error comes.
  while (got < n) {
    const ssize_t r = ::read(fd_, out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      read_errno_ = errno;
      break;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  read_ += got;
  return got == n;
}

bool PngChunkReader::Stop(Fault fault, std::string chunk) {
  // Callers name the fault a short read would mean; an errno kept by Take overrides it.
  fault_ = read_errno_ != 0 ? Fault::ReadError : fault;
  fault_chunk_ = std::move(chunk);
  ended_ = true;
  return false;
}

bool PngChunkReader::ReadHeader() {
  if (ended_) return false;
  if (header_read_) return true;
  std::string bytes;
  if (!started_) {
    started_ = true;
    if (limit_ < Signature.size()) return Stop(Fault::PastLimit);
    if (!Take(Signature.size(), bytes) || bytes != Signature) return Stop(Fault::NotPng);
  }
  const bool first = read_ == Signature.size();
  if (read_ + 8 > limit_) return Stop(Fault::PastLimit);
  if (!Take(8, bytes)) return Stop(Fault::CutShort);
  length_ = Big32(bytes);
  type_ = bytes.substr(4);
  if (length_ > LargestLength || !IsChunkType(type_)) return Stop(Fault::Damaged, type_);
  if (first && (type_ != "IHDR" || length_ != HeaderLength)) return Stop(Fault::NoHeader, type_);
  header_read_ = true;
  return true;
}

std::optional<std::string> PngChunkReader::PeekType() {
  if (!ReadHeader()) return std::nullopt;
  return type_;
}

bool PngChunkReader::ReadData(PngChunk& chunk) {
  // ReadHeader has kept read_ within limit_, so the subtraction cannot wrap. Checking before Take
  // also keeps a false length from sizing the buffer: with limit 100 and 41 bytes read, data may
  // be 55 bytes at most.
  if (length_ + std::size_t{4} > limit_ - read_) return Stop(Fault::PastLimit, chunk.type);
  std::string crc_bytes;
  if (!Take(length_, chunk.data) || !Take(4, crc_bytes)) return Stop(Fault::CutShort, chunk.type);
  uint32_t crc = Crc32(0, chunk.type.data(), chunk.type.size());
  crc = Crc32(crc, chunk.data.data(), chunk.data.size());
  if (crc != Big32(crc_bytes)) return Stop(Fault::BadCrc, chunk.type);
  return true;
}

std::optional<PngChunk> PngChunkReader::Next() {
  if (!ReadHeader()) return std::nullopt;
  header_read_ = false;
  PngChunk chunk{type_, {}};
  if (!ReadData(chunk)) return std::nullopt;
  // IEND ends the reading with no fault set, and bytes after it stay unread.
  ended_ = chunk.type == "IEND";
  return chunk;
}

}  // namespace output
