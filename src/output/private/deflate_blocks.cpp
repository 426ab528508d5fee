/*
 * Walks a raw deflate stream block by block, decoding just enough to learn where each block ends.
 * FindFinalBlock reads a block's header, then jumps over stored data or builds two Code tables and
 * lets SkipSymbols run to the end-of-block code. One Bits cursor passes through all these steps,
 * so each must consume exactly its own bits or the next block is misread. Running out of input
 * gives zeros rather than an error, so Past must be asked before a result is accepted.
 */
#include "output/private/deflate_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace output {
namespace {

// Bits in deflate's order: each byte's lowest first. Reads past the end give
// zeros, and Past says so afterwards.
class Bits {
 public:
  Bits(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // An eight-byte load shifted by at most 7 leaves 57 usable bits, well above the 16 that callers
  // ask for at most. At bit 13 it loads from byte 1 and shifts by 5.
  uint32_t Peek(int n) const {
    const std::size_t byte = position_ >> 3;
    uint64_t v = 0;
    if (std::endian::native == std::endian::little && byte + 8 <= size_) {
      std::memcpy(&v, data_ + byte, 8);
    } else {
      for (std::size_t i = 0; i < 8 && byte + i < size_; ++i)
        v |= uint64_t{data_[byte + i]} << (8 * i);
    }
    return static_cast<uint32_t>((v >> (position_ & 7)) & ((uint64_t{1} << n) - 1));
  }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    position_ += static_cast<uint64_t>(n);
    return v;
  }
  void Skip(uint64_t n) { position_ += n; }
  void Align() { position_ = (position_ + 7) & ~uint64_t{7}; }
  bool Past() const { return position_ > uint64_t{size_} * 8; }
  uint64_t Position() const { return position_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  uint64_t position_ = 0;
};

constexpr int MaxCodeBits = 15;

// A canonical Huffman code as a table of every bit pattern of its longest
// code's length: each entry the symbol << 4 | its code's length, 0 for none.
class Code {
 public:
  // Lengths must be at most 15, with 0 for an unused symbol. Too many codes fail; too few are
  // accepted, and the patterns left over stay 0 in the table, which Decode reports as -1.
  bool Build(const uint8_t* lengths, int count) {
    std::array<int, MaxCodeBits + 1> per_length{};
    for (int s = 0; s < count; ++s) ++per_length[lengths[s]];
    per_length[0] = 0;
    bits_ = 1;
    for (std::size_t l = 1; l <= MaxCodeBits; ++l) {
      if (per_length[l] > 0) bits_ = static_cast<int>(l);
    }
    // The first code of each length: lengths 1, 2, 2 give next[1] = 0 and next[2] = (0 + 1) << 1 =
    // 2, so the codes are 0, 10 and 11.
    std::array<uint32_t, MaxCodeBits + 2> next{};
    for (std::size_t l = 1; l <= MaxCodeBits; ++l)
      next[l + 1] = (next[l] + static_cast<uint32_t>(per_length[l])) << 1;
    table_.assign(std::size_t{1} << bits_, 0);
    for (int s = 0; s < count; ++s) {
      const int l = lengths[s];
      if (l == 0) continue;
      const uint32_t code = next[static_cast<std::size_t>(l)]++;
      if (code >= (1u << l)) return false;  // more codes than the lengths allow
      // Deflate sends a code's bits from its highest: reversed, they index the table.
      uint32_t reversed = 0;
      for (int b = 0; b < l; ++b) reversed |= ((code >> b) & 1) << (l - 1 - b);
      // The bits above a short code belong to whatever follows it, so every index ending in the
      // code gets the entry: in a 3-bit table, reversed 01 fills 1 and 5.
      for (uint32_t k = reversed; k < table_.size(); k += 1u << l)
        table_[k] = static_cast<uint16_t>(s << 4 | l);
    }
    return true;
  }

  // The next symbol, or -1 for bits that are no code.
  int Decode(Bits& in) const {
    // Near the end the peeked zeros may complete a code; Skip then moves beyond the data, and Past
    // shows it.
    const uint16_t entry = table_[in.Peek(bits_)];
    if ((entry & 15) == 0) return -1;
    in.Skip(entry & 15);
    return entry >> 4;
  }

 private:
  std::vector<uint16_t> table_;
  int bits_ = 1;
};

constexpr uint8_t LengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceCodes = 30;
// Codes 4 and 5 carry 1 extra bit, 28 and 29 carry 13.
int DistanceExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }

bool FixedCodes(Code& literals, Code& distances) {
  uint8_t lengths[288];
  std::fill(lengths, lengths + 144, 8);
  std::fill(lengths + 144, lengths + 256, 9);
  std::fill(lengths + 256, lengths + 280, 7);
  std::fill(lengths + 280, lengths + 288, 8);
  uint8_t distance_lengths[32];
  std::fill(distance_lengths, distance_lengths + 32, 5);
  return literals.Build(lengths, 288) && distances.Build(distance_lengths, 32);
}

// A dynamic block's header: the code lengths, themselves Huffman coded.
bool DynamicCodes(Bits& in, Code& literals, Code& distances) {
  const int literal_count = static_cast<int>(in.Read(5)) + 257;
  const int distance_count = static_cast<int>(in.Read(5)) + 1;
  const int length_codes = static_cast<int>(in.Read(4)) + 4;
  constexpr int Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  // Lengths that are not sent stay 0, so their symbols get no code.
  uint8_t length_lengths[19] = {};
  for (int i = 0; i < length_codes; ++i)
    length_lengths[Order[i]] = static_cast<uint8_t>(in.Read(3));
  Code lengths_code;
  if (!lengths_code.Build(length_lengths, 19)) return false;
  uint8_t lengths[286 + 30] = {};
  // Literal and distance lengths form one run, so a repeat may start in the first set and end in
  // the second.
  const int total = literal_count + distance_count;
  for (int i = 0; i < total;) {
    const int symbol = lengths_code.Decode(in);
    if (symbol < 0 || in.Past()) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    if (symbol == 16 && i == 0) return false;
    const uint8_t value = symbol == 16 ? lengths[i - 1] : 0;
    const int repeat = symbol == 16   ? 3 + static_cast<int>(in.Read(2))
                       : symbol == 17 ? 3 + static_cast<int>(in.Read(3))
                                      : 11 + static_cast<int>(in.Read(7));
    if (i + repeat > total) return false;
    std::fill(lengths + i, lengths + i + repeat, value);
    i += repeat;
  }
  return literals.Build(lengths, literal_count) &&
         distances.Build(lengths + literal_count, distance_count);
}

// The symbols of a Huffman-coded block, up to its end-of-block code.
bool SkipSymbols(Bits& in, const Code& literals, const Code& distances) {
  for (;;) {
    const int symbol = literals.Decode(in);
    // The fixed code also gives patterns to 286 and 287, which stand for no length.
    if (symbol < 0 || symbol > 285 || in.Past()) return false;
    if (symbol == 256) return true;
    if (symbol < 256) continue;
    in.Skip(LengthExtraBits[symbol - 257]);
    const int distance = distances.Decode(in);
    if (distance < 0 || distance >= DistanceCodes) return false;
    in.Skip(static_cast<uint64_t>(DistanceExtraBits(distance)));
  }
}

}  // namespace

bool FindFinalBlock(const uint8_t* data, std::size_t size, FinalBlock& block) {
  Bits in(data, size);
  Code literals, distances;
  for (;;) {
    const uint64_t header = in.Position();
    const bool final = in.Read(1) != 0;
    const uint32_t type = in.Read(2);
    if (type == 0) {
      in.Align();
      const uint32_t length = in.Read(16);
      // The length is followed by its complement, as 0x0005 by 0xFFFA. Past the end both read as
      // 0, whose XOR is not 0xFFFF, so a cut stream fails here too.
      if ((in.Read(16) ^ length) != 0xFFFF) return false;
      in.Skip(uint64_t{length} * 8);
    } else if (type == 3 ||
               !(type == 1 ? FixedCodes(literals, distances)
                           : DynamicCodes(in, literals, distances)) ||
               !SkipSymbols(in, literals, distances)) {
      return false;
    }
    if (in.Past()) return false;
    if (final) {
      // The end may fall inside a byte. A failing walk returns before this, leaving block
      // untouched.
      block = {header, in.Position()};
      return true;
    }
  }
}

}  // namespace output
