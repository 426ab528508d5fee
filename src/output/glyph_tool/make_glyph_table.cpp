// Build-time tool: turns an 8 x 16 console font (PSF1 or PSF2, gzipped) into
// the C++ table of the window's glyphs, in code page 437 order, so that the
// program needs no font file when it runs.
//
//   make_glyph_table FONT.psf.gz OUT.cpp
//
// Where the font carries a Unicode table, each code's glyph is the one that
// table gives for the code's character; a font without one is taken to be in
// code page 437 order already.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output/cp437.h"

namespace {

constexpr int GlyphHeight = 16;

struct Font {
  std::vector<std::array<uint8_t, GlyphHeight>> glyphs;
  std::vector<std::set<char32_t>> characters;  // per glyph; empty when the font has no table
  bool has_table = false;
};

bool ReadGzip(const char* path, std::vector<uint8_t>& out) {
  gzFile in = gzopen(path, "rb");
  if (in == nullptr) return false;
  std::array<uint8_t, 4096> chunk{};
  int n = 0;
  while ((n = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    out.insert(out.end(), chunk.begin(), chunk.begin() + n);
  }
  const bool ok = n == 0;
  gzclose(in);
  return ok;
}

uint32_t Le32(const std::vector<uint8_t>& d, std::size_t at) {
  return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
         static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

bool ReadGlyphs(const std::vector<uint8_t>& d, std::size_t at, std::size_t count, Font& font) {
  if (at + count * GlyphHeight > d.size()) return false;
  font.glyphs.resize(count);
  for (std::size_t g = 0; g < count; ++g) {
    for (int row = 0; row < GlyphHeight; ++row)
      font.glyphs[g][static_cast<std::size_t>(row)] =
          d[at + g * GlyphHeight + static_cast<std::size_t>(row)];
  }
  font.characters.assign(count, {});
  return true;
}

// PSF1: 16-bit little-endian code points a glyph, FFFEh before sequences
// (which name combinations, not single characters), FFFFh at the end.
void ReadPsf1Table(const std::vector<uint8_t>& d, std::size_t at, Font& font) {
  std::size_t glyph = 0;
  bool in_sequence = false;
  for (; at + 1 < d.size() && glyph < font.glyphs.size(); at += 2) {
    const uint16_t u = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
    if (u == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (u == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.characters[glyph].insert(u);
    }
  }
}

// PSF2: UTF-8 characters a glyph, FEh before sequences, FFh at the end.
void ReadPsf2Table(const std::vector<uint8_t>& d, std::size_t at, Font& font) {
  std::size_t glyph = 0;
  bool in_sequence = false;
  std::string pending;
  auto flush = [&] {
    std::size_t i = 0;
    while (i < pending.size()) {
      const auto c = output::NextUtf8(pending, i);
      if (c && !in_sequence) font.characters[glyph].insert(*c);
    }
    pending.clear();
  };
  for (; at < d.size() && glyph < font.glyphs.size(); ++at) {
    if (d[at] == 0xFF) {
      flush();
      ++glyph;
      in_sequence = false;
    } else if (d[at] == 0xFE) {
      flush();
      in_sequence = true;
    } else {
      pending += static_cast<char>(d[at]);
    }
  }
}

std::optional<Font> ParseFont(const std::vector<uint8_t>& d, std::string& error) {
  Font font;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const uint8_t mode = d[2];
    const uint8_t height = d[3];
    if (height != GlyphHeight) {
      error = "glyphs are " + std::to_string(height) + " lines high, not 16";
      return std::nullopt;
    }
    const std::size_t count = (mode & 0x01) != 0 ? 512 : 256;
    if (!ReadGlyphs(d, 4, count, font)) {
      error = "the file is too short for its glyphs";
      return std::nullopt;
    }
    font.has_table = (mode & 0x06) != 0;
    if (font.has_table) ReadPsf1Table(d, 4 + count * GlyphHeight, font);
    return font;
  }
  if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    const uint32_t header = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16),
                   bytes = Le32(d, 20);
    const uint32_t height = Le32(d, 24), width = Le32(d, 28);
    if (width != 8 || height != GlyphHeight || bytes != GlyphHeight) {
      error =
          "glyphs are " + std::to_string(width) + " x " + std::to_string(height) + ", not 8 x 16";
      return std::nullopt;
    }
    if (!ReadGlyphs(d, header, count, font)) {
      error = "the file is too short for its glyphs";
      return std::nullopt;
    }
    font.has_table = (flags & 0x01) != 0;
    if (font.has_table)
      ReadPsf2Table(d, header + static_cast<std::size_t>(count) * GlyphHeight, font);
    return font;
  }
  error = "not a PSF1 or PSF2 font";
  return std::nullopt;
}

// The glyph that shows a code of code page 437.
std::size_t GlyphFor(const Font& font, uint8_t code, bool& guessed) {
  guessed = false;
  if (!font.has_table) return code;
  const char32_t wanted = output::Cp437ToUnicode(code);
  if (code < font.glyphs.size() && font.characters[code].count(wanted) != 0) return code;
  for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
    if (font.characters[g].count(wanted) != 0) return g;
  }
  guessed = true;
  return code < font.glyphs.size() ? code : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_glyph_table FONT.psf.gz OUT.cpp\n");
    return 2;
  }
  std::vector<uint8_t> data;
  if (!ReadGzip(argv[1], data)) {
    std::fprintf(stderr, "make_glyph_table: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  const std::optional<Font> font = ParseFont(data, error);
  if (!font) {
    std::fprintf(stderr, "make_glyph_table: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (font->glyphs.size() < 256 && !font->has_table) {
    std::fprintf(stderr, "make_glyph_table: %s has fewer than 256 glyphs and no Unicode table\n",
                 argv[1]);
    return 1;
  }
  std::ostringstream out;
  out << "// Made at build time by make_glyph_table from " << argv[1] << ". Do not edit.\n"
      << "#include \"output/private/glyphs.h\"\n\nnamespace output {\n\n"
      << "const std::array<Glyph, 256> Glyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    bool guessed = false;
    const std::size_t g = GlyphFor(*font, static_cast<uint8_t>(code), guessed);
    if (guessed)
      std::fprintf(stderr,
                   "make_glyph_table: no glyph for code %d in the font's table; using glyph %zu\n",
                   code, g);
    out << "    {{";
    for (int row = 0; row < GlyphHeight; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "0x%02X", font->glyphs[g][static_cast<std::size_t>(row)]);
      out << (row == 0 ? "" : ", ") << hex;
    }
    out << "}},  // " << code << "\n";
  }
  out << "}};\n\n}  // namespace output\n";
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_glyph_table: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
