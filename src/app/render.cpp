#include "app/render.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "app/option_values.h"
#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "hosts/common/output_file.h"
#include "hosts/common/png_file.h"
#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace app {
namespace {

constexpr uint32_t MapSide = terrain::MapSize;
constexpr uint32_t SampleStep = 520;  // heights -63..63 spread over 0..65520, exactly

std::string Hex32(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

float RoughnessOf(Roughness roughness) {
  return roughness == Roughness::Smooth ? 0.5f : roughness == Roughness::Rough ? 2.0f : 1.0f;
}

uint8_t EdgeModeOf(Edges edges) {
  return edges == Edges::None ? display::NoEdges : edges == Edges::Black ? display::BlackEdges : display::SmartEdges;
}

int16_t Height(uint32_t x, uint32_t z) { return terrain::Terrain.HeightMap[x][z]; }

uint16_t Sample(uint32_t x, uint32_t z) { return static_cast<uint16_t>((Height(x, z) + terrain::MaxHeight) * SampleStep); }

std::vector<std::pair<std::string, std::string>> PngText(const RenderOptions& options) {
  return {{"Software", "Ombrith"}, {"Ombrith-Settings", SettingsText(options)}};
}

// Rows of z = 0..128, each holding x = 0..128.
std::string HeightMapFile(const std::string& extension, const RenderOptions& options) {
  std::string out;
  if (extension == ".csv") {
    for (uint32_t z = 0; z < MapSide; ++z) {
      for (uint32_t x = 0; x < MapSide; ++x) {
        if (x > 0) out += ',';
        out += std::to_string(Height(x, z));
      }
      out += '\n';
    }
    return out;
  }
  const bool little_endian = extension == ".r16";
  std::string samples;
  samples.reserve(MapSide * MapSide * 2);
  for (uint32_t z = 0; z < MapSide; ++z) {
    for (uint32_t x = 0; x < MapSide; ++x) {
      const uint16_t s = Sample(x, z);
      const auto high = static_cast<char>(s >> 8);
      const auto low = static_cast<char>(s & 0xFF);
      samples += little_endian ? low : high;
      samples += little_endian ? high : low;
    }
  }
  if (extension == ".pgm") return "P5\n129 129\n65535\n" + samples;
  if (extension == ".png") {
    hosts::PngImage image;
    image.width = MapSide;
    image.height = MapSide;
    image.kind = hosts::PngKind::Gray16;
    image.pixels.assign(samples.begin(), samples.end());
    image.text = PngText(options);
    return hosts::EncodePng(image);
  }
  return samples;
}

int CountUnclamped() {
  int n = 0;
  for (const auto& column : terrain::Terrain.HeightMap) {
    for (const int16_t h : column) n += h > terrain::MaxHeight || h < -terrain::MaxHeight;
  }
  return n;
}

std::string StatsJson(uint32_t seed_before, int clamped) {
  int low = terrain::MaxHeight, high = -terrain::MaxHeight, land = 0;
  for (const auto& column : terrain::Terrain.HeightMap) {
    for (const int16_t h : column) {
      low = std::min<int>(low, h);
      high = std::max<int>(high, h);
      land += h > terrain::SeaLevel;
    }
  }
  return "{\"seed_before\": \"" + Hex32(seed_before) + "\", \"seed_after\": \"" + Hex32(terrain::Terrain.RandomSeed) +
         "\", \"min\": " + std::to_string(low) + ", \"max\": " + std::to_string(high) +
         ", \"clamped\": " + std::to_string(clamped) + ", \"land\": " + std::to_string(land) + "}\n";
}

bool Write(const std::string& path, const std::string& contents) {
  std::string error;
  if (hosts::WriteOutputFile(path, contents, error)) return true;
  std::cerr << "ombrith render: cannot write " << error << "\n";
  return false;
}

}  // namespace

std::string SettingsText(const RenderOptions& options) {
  std::string text = "--seed " + Hex32(options.seed) + " --roughness " + std::string(NameOf(RoughnessNames, options.roughness)) +
                     " --generations " + std::to_string(options.generations);
  for (const ViewChange view : options.views) text += " --view " + std::string(NameOf(ViewNames, view));
  return text + " --edges " + std::string(NameOf(EdgeNames, options.edges));
}

std::string EncodeFramePng(const uint8_t* frame, const uint8_t* six_bit_palette, uint32_t scale, bool aspect,
                           std::vector<std::pair<std::string, std::string>> text) {
  const auto frame_width = static_cast<uint32_t>(platform::FrameWidth);
  const auto frame_height = static_cast<uint32_t>(platform::FrameHeight);
  hosts::PngImage image;
  image.width = frame_width * scale;
  image.height = (aspect ? frame_height * 6 / 5 : frame_height) * scale;
  image.kind = hosts::PngKind::Indexed8;
  image.palette = hosts::ExpandPalette(six_bit_palette);
  image.text = std::move(text);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (uint32_t r = 0; r < image.height; ++r) {
    const uint32_t source = aspect ? r * 5 / (6 * scale) : r / scale;
    const uint8_t* in = frame + static_cast<std::size_t>(source) * frame_width;
    uint8_t* row = image.pixels.data() + static_cast<std::size_t>(r) * image.width;
    for (uint32_t x = 0; x < image.width; ++x) row[x] = in[x / scale];
  }
  return hosts::EncodePng(image);
}

int RunRender(const RenderOptions& options) {
  if (!options.out && !options.heightmap && !options.stats) {
    std::cerr << "ombrith render: nothing to write: give --out, --heightmap or --stats\n";
    return platform::ExitUsage;
  }
  if (options.out == "-" && options.stats) {
    std::cerr << "ombrith render: --out - and --stats would both write to standard output\n";
    return platform::ExitUsage;
  }
  if (options.out && hosts::IsTerminalOutput(*options.out)) {
    std::cerr << "ombrith render: will not write a PNG picture to a terminal: redirect standard output, or give --out a file name\n";
    return platform::ExitUsage;
  }

  // The machine and the program as a fresh start finds them; nothing here
  // waits for input, so the host needs no script.
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  driver::PrepareForDrawing();

  terrain::Terrain.RandomSeed = options.seed;
  terrain::Terrain.Roughness = RoughnessOf(options.roughness);
  int clamped = 0;
  if (options.generations > 0) {
    // Every Generate clears the map and draws the same number of values, so
    // only the last one shows: it starts where the others would have left
    // the random source.
    terrain::Terrain.RandomSeed = terrain::JumpRandom(options.seed, uint64_t{options.generations - 1} * terrain::PointsPerRun);
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    clamped = CountUnclamped();
    terrain::ClampHeights();
  }
  for (const ViewChange view : options.views) {
    if (view == ViewChange::Flip) terrain::FlipHeightMap();
    else terrain::InvertHeightMap();
  }
  display::Display.EdgeMode = EdgeModeOf(options.edges);

  bool written = true;
  if (options.out) {
    display::DrawLandscape();
    written = Write(*options.out, EncodeFramePng(platform::FrameMemory().data(), display::Display.Palette.data(), options.scale,
                                                 options.aspect, PngText(options)));
  }
  if (written && options.heightmap) written = Write(*options.heightmap, HeightMapFile(hosts::FileExtension(*options.heightmap), options));
  if (written && options.stats) written = Write("-", StatsJson(options.seed, clamped));
  platform::AttachHost(nullptr);
  return written ? platform::ExitOk : platform::ExitIoError;
}

}  // namespace app
