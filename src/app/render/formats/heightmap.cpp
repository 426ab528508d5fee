#include "app/render/formats/heightmap.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/render/model/settings_chunk.h"
#include "output/pieces.h"
#include "output/png_file.h"

namespace app {
namespace {

uint16_t Value(int16_t h) { return HeightValue(h); }

std::string Hex32(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

// Unreal's landscapes are made of components of 63, 126, 252 or 254 quads a
// side: its sizes are not 2^k + 1. The largest of the sizes its guide lists
// that a grid of this size holds, to crop the map to, keeping its spacing.
int UnrealSizeWithin(int size) {
  constexpr int UnrealSizes[] = {8129, 4033, 2017, 1009, 505, 253, 127};
  for (const int unreal : UnrealSizes) {
    if (unreal <= size) return unreal;
  }
  return size;
}

// Rows z of [first, first + rows), each holding x = 0..size - 1, as 16-bit
// samples in the byte order asked for.
void Samples(const Surface& surface, int first, int rows, bool little_endian, uint8_t* out) {
  const int size = surface.Size();
  for (int z = first; z < first + rows; ++z) {
    for (int x = 0; x < size; ++x) {
      const uint16_t s = HeightValue(surface.At(x, z));
      *out++ = static_cast<uint8_t>(little_endian ? s & 0xFF : s >> 8);
      *out++ = static_cast<uint8_t>(little_endian ? s >> 8 : s & 0xFF);
    }
  }
}

// A height as the CSV of a finer grid holds it: its 16-bit value's height to
// CsvDecimals decimals, the nearest (halves away from zero).
void AppendDecimal(std::string& out, uint16_t value) {
  constexpr int64_t Scale = 1000, Step = HeightValueStep;
  static_assert(CsvDecimals == 3, "Scale is 10 to the decimals");
  const int64_t n = Scale * value - Scale * terrain::MaxHeight * Step;
  int64_t q = (n >= 0 ? n + Step / 2 : n - Step / 2) / Step;
  if (q < 0) {
    out += '-';
    q = -q;
  }
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, q / Scale);
  out.append(digits, end);
  const auto fraction = static_cast<int>(q % Scale);
  out += '.';
  out += static_cast<char>('0' + fraction / 100);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

// Rows of the CSV: the program's whole heights at its size, decimals at a finer one.
void CsvRows(const Surface& surface, int first, int rows, std::string& out) {
  const int size = surface.Size();
  for (int z = first; z < first + rows; ++z) {
    for (int x = 0; x < size; ++x) {
      if (x > 0) out += ',';
      if (size == CoarseSize) out += std::to_string(static_cast<int>(surface.At(x, z)));
      else AppendDecimal(out, HeightValue(surface.At(x, z)));
    }
    out += '\n';
  }
}

bool WriteRows(output::ByteSink& sink, const Surface& surface, std::size_t bytes_per_row,
               unsigned threads, void (*rows)(const Surface&, int, int, std::string&)) {
  const RowPieces pieces(surface.Size(), bytes_per_row);
  return output::WritePieces(sink, pieces.count, threads, [&](std::size_t piece, std::string& out) {
    const int first = pieces.First(piece);
    rows(surface, first, std::min(pieces.rows_per_piece, surface.Size() - first), out);
  });
}

void BigEndianRows(const Surface& surface, int first, int rows, std::string& out) {
  out.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(surface.Size()) * 2);
  Samples(surface, first, rows, false, reinterpret_cast<uint8_t*>(out.data()));
}

void LittleEndianRows(const Surface& surface, int first, int rows, std::string& out) {
  out.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(surface.Size()) * 2);
  Samples(surface, first, rows, true, reinterpret_cast<uint8_t*>(out.data()));
}

}  // namespace

bool WriteHeightMap(output::ByteSink& sink, const std::string& extension,
                    const Landscape& landscape, const Ground& ground, unsigned threads) {
  if (extension == ".json") return sink.Write(StatsJson(landscape, ground));
  const Surface surface(landscape, ground);
  const int size = surface.Size();
  const std::size_t row = static_cast<std::size_t>(size) * 2;
  if (extension == ".csv") return WriteRows(sink, surface, row * 4, threads, CsvRows);
  if (extension == ".pgm") {
    const std::string header =
        "P5\n" + std::to_string(size) + " " + std::to_string(size) + "\n65535\n";
    return sink.Write(header) && WriteRows(sink, surface, row, threads, BigEndianRows);
  }
  if (extension == ".png") {
    output::PngImage image;
    image.width = static_cast<uint32_t>(size);
    image.height = static_cast<uint32_t>(size);
    image.kind = output::PngKind::Gray16;
    image.text = output::PictureText(SettingsText(landscape.settings));
    return output::WritePng(
        sink, image,
        [&surface](uint32_t first, uint32_t rows, uint8_t* pixels) {
          Samples(surface, static_cast<int>(first), static_cast<int>(rows), false, pixels);
        },
        threads);
  }
  return WriteRows(sink, surface, row, threads, LittleEndianRows);
}

std::string HeightMapFile(const std::string& extension, const Landscape& landscape,
                          const Ground& ground) {
  output::StringSink file;
  WriteHeightMap(file, extension, landscape, ground);
  return std::move(file.contents);
}

std::string StatsJson(const Landscape& landscape, const Ground& ground) {
  int low = terrain::MaxHeight, high = -terrain::MaxHeight, land = 0;
  for (const auto& column : landscape.heights) {
    for (const int16_t h : column) {
      low = std::min<int>(low, h);
      high = std::max<int>(high, h);
      land += h > terrain::SeaLevel;
    }
  }
  const int size = landscape.fine.size;
  const bool finer = size != CoarseSize;
  // The 16-bit files' own range: the program's map's, or the finer grid's.
  uint16_t low_value = Value(static_cast<int16_t>(low)),
           high_value = Value(static_cast<int16_t>(high));
  if (finer) {
    const auto [lowest, highest] =
        std::minmax_element(landscape.fine.heights.begin(), landscape.fine.heights.end());
    low_value = HeightValue(*lowest);
    high_value = HeightValue(*highest);
  }
  // An engine maps the whole 16-bit range 0..65535 onto a height range.
  const double metres_per_value = ground.height_scale / HeightValueStep;
  const double full_range = 65535 * metres_per_value;
  const std::string heightmap =
      "{\"value\": \"(h + 63) * 520\", \"min\": " + std::to_string(low_value) +
      ", \"max\": " + std::to_string(high_value) +
      ", \"sea_level\": " + std::to_string(Value(terrain::SeaLevel)) +
      ", \"size\": " + std::to_string(size) + ", \"spacing_m\": " + Number(ground.spacing) +
      ", \"metres_per_value\": " + Number(metres_per_value) +
      ", \"value_0_m\": " + Number(-terrain::MaxHeight * ground.height_scale) +
      ", \"far_side\": \"row 0\", \"left\": \"column 0\"}";
  // The engines' own sizes, which only a finer grid needs said: the
  // program's size writes what it always has.
  const std::string sizes =
      finer ? ", \"unity_heightmap_resolution\": " + std::to_string(size) +
                  ", \"unreal_crop_size\": " + std::to_string(UnrealSizeWithin(size))
            : std::string();
  const std::string engines =
      "{\"unity_terrain_height_m\": " + Number(full_range) +
      ", \"unity_terrain_width_m\": " + Number((size - 1) * ground.spacing) +
      ", \"unreal_z_scale\": " + Number(metres_per_value * 100 * 128) +
      ", \"unreal_xy_scale\": " + Number(ground.spacing * 100) +
      ", \"godot_height_m\": " + Number(full_range) + sizes + "}";
  return "{\"seed_before\": \"" + Hex32(landscape.settings.seed) + "\", \"seed_after\": \"" +
         Hex32(landscape.seed_after) + "\", \"min\": " + std::to_string(low) +
         ", \"max\": " + std::to_string(high) +
         ", \"clamped\": " + std::to_string(landscape.clamped) +
         ", \"land\": " + std::to_string(land) +
         ", \"generation\": " + std::to_string(landscape.Generation()) +
         ", \"generation_seed\": \"" + Hex32(landscape.seed_before) +
         "\", \"heightmap\": " + heightmap + ", \"z_scale\": " + engines + "}\n";
}

}  // namespace app
