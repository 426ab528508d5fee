#include "app/render/formats/heightmap.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/render/model/settings_chunk.h"
#include "output/png_file.h"

namespace app {
namespace {

constexpr int Side = terrain::MapSize;

uint16_t Value(int16_t h) {
  return static_cast<uint16_t>((h + terrain::MaxHeight) * HeightValueStep);
}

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

// Rows of z = 0..128 (the far side first), each holding x = 0..128.
std::string Samples(bool little_endian, const Landscape& landscape) {
  std::string samples;
  samples.reserve(Side * Side * 2);
  for (int z = 0; z < Side; ++z) {
    for (int x = 0; x < Side; ++x) {
      const uint16_t s =
          Value(landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)]);
      const auto high = static_cast<char>(s >> 8);
      const auto low = static_cast<char>(s & 0xFF);
      samples += little_endian ? low : high;
      samples += little_endian ? high : low;
    }
  }
  return samples;
}

}  // namespace

std::string HeightMapFile(const std::string& extension, const Landscape& landscape,
                          const Ground& ground) {
  if (extension == ".json") return StatsJson(landscape, ground);
  if (extension == ".csv") {
    std::string out;
    for (int z = 0; z < Side; ++z) {
      for (int x = 0; x < Side; ++x) {
        if (x > 0) out += ',';
        out += std::to_string(
            landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)]);
      }
      out += '\n';
    }
    return out;
  }
  const std::string samples = Samples(extension == ".r16", landscape);
  if (extension == ".pgm") return "P5\n129 129\n65535\n" + samples;
  if (extension == ".png") {
    output::PngImage image;
    image.width = Side;
    image.height = Side;
    image.kind = output::PngKind::Gray16;
    image.pixels.assign(samples.begin(), samples.end());
    image.text = output::PictureText(SettingsText(landscape.settings));
    return output::EncodePng(image);
  }
  return samples;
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
  // An engine maps the whole 16-bit range 0..65535 onto a height range.
  const double metres_per_value = ground.height_scale / HeightValueStep;
  const double full_range = 65535 * metres_per_value;
  const std::string heightmap =
      "{\"value\": \"(h + 63) * 520\", \"min\": " +
      std::to_string(Value(static_cast<int16_t>(low))) +
      ", \"max\": " + std::to_string(Value(static_cast<int16_t>(high))) +
      ", \"sea_level\": " + std::to_string(Value(terrain::SeaLevel)) +
      ", \"size\": " + std::to_string(Side) + ", \"spacing_m\": " + Number(ground.spacing) +
      ", \"metres_per_value\": " + Number(metres_per_value) +
      ", \"value_0_m\": " + Number(-terrain::MaxHeight * ground.height_scale) +
      ", \"far_side\": \"row 0\", \"left\": \"column 0\"}";
  const std::string engines =
      "{\"unity_terrain_height_m\": " + Number(full_range) +
      ", \"unity_terrain_width_m\": " + Number((Side - 1) * ground.spacing) +
      ", \"unreal_z_scale\": " + Number(metres_per_value * 100 * 128) +
      ", \"unreal_xy_scale\": " + Number(ground.spacing * 100) +
      ", \"godot_height_m\": " + Number(full_range) + "}";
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
