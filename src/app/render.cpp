#include "app/render.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "devices/vga.h"
#include "display/palette.h"
#include "display/scene.h"
#include "driver/startup.h"
#include "hosts/common/output_file.h"
#include "hosts/common/png_file.h"
#include "hosts/headless/headless_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/random.h"

namespace app {
namespace {

constexpr int UsageError = 2;
constexpr int IoError = 1;

constexpr uint32_t MapSide = terrain::MapSize;
constexpr uint32_t SampleStep = 520;  // heights -63..63 spread over 0..65520, exactly

// Decimal, or hexadecimal after 0x; the whole text, and no more than 32 bits.
std::optional<uint32_t> ParseSeed(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  if (first == last || !std::isxdigit(static_cast<unsigned char>(*first))) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<uint32_t> ParseCount(const std::string& text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A picture goes to a name with no extension (a device, say) or with .png.
bool IsPictureName(const std::string& path) {
  const std::string extension = hosts::FileExtension(path);
  return extension.empty() || extension == ".png";
}

bool IsHeightMapExtension(const std::string& extension) {
  return extension == ".csv" || extension == ".png" || extension == ".pgm" || extension == ".r16";
}

std::string Hex32(uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

float RoughnessOf(const std::string& name) { return name == "smooth" ? 0.5f : name == "rough" ? 2.0f : 1.0f; }

uint8_t EdgeModeOf(const std::string& name) {
  return name == "none" ? display::NoEdges : name == "black" ? display::BlackEdges : display::SmartEdges;
}

int16_t Height(uint32_t x, uint32_t z) { return terrain::HeightMap[x][z]; }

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
  for (const auto& column : terrain::HeightMap) {
    for (const int16_t h : column) n += h > terrain::MaxHeight || h < -terrain::MaxHeight;
  }
  return n;
}

std::string StatsJson(uint32_t seed_before, int clamped) {
  int low = terrain::MaxHeight, high = -terrain::MaxHeight, land = 0;
  for (const auto& column : terrain::HeightMap) {
    for (const int16_t h : column) {
      low = std::min<int>(low, h);
      high = std::max<int>(high, h);
      land += h > terrain::SeaLevel;
    }
  }
  return "{\"seed_before\": \"" + Hex32(seed_before) + "\", \"seed_after\": \"" + Hex32(terrain::RandomSeed) +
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

CLI::App* AddRenderCommand(CLI::App& cli, RenderOptions& options) {
  CLI::App* render = cli.add_subcommand(
      "render", "Generate and draw a landscape headless and write it to files: the picture, the height map, statistics");
  render->add_option_function<std::string>("--seed", [&options](const std::string& text) { options.seed = *ParseSeed(text); },
                                            "RandomSeed before the first generation, decimal or 0x-hex (default 0, as the program starts)")
      ->check([](const std::string& text) { return ParseSeed(text) ? std::string() : "not a 32-bit seed: " + text; });
  render->add_option("--roughness", options.roughness, "smooth, normal or rough (default normal)")
      ->check(CLI::IsMember({"smooth", "normal", "rough"}));
  render->add_option_function<std::string>("--generations", [&options](const std::string& text) { options.generations = *ParseCount(text); },
                                            "How many Generate commands in a row (default 1; 0 keeps the cleared map)")
      ->check([](const std::string& text) { return ParseCount(text) ? std::string() : "not a count: " + text; });
  render->add_option("--view", options.views, "flip or invert, after generating; repeatable, applied in the order given")
      ->check(CLI::IsMember({"flip", "invert"}));
  render->add_option("--edges", options.edges, "none, black or smart (default smart)")
      ->check(CLI::IsMember({"none", "black", "smart"}));
  render->add_option("--out", options.out, "The picture as a PNG (- for standard output)")
      ->type_name("FILE")
      ->check([](const std::string& path) {
        return IsPictureName(path) ? std::string()
                                   : "the picture is written as PNG only (a name ending in .png, or - for standard output): " + path;
      });
  render->add_option("--scale", options.scale, "Each pixel as N x N pixels, 1..8 (default 1)")->check(CLI::Range(1u, 8u));
  render->add_flag("--aspect", options.aspect, "Stretch rows by 6/5, for the 4:3 shape of the monitors of the time");
  render->add_option("--heightmap", options.heightmap, "The 129 x 129 height map, as .csv, .png (16-bit grey), .pgm or .r16")
      ->type_name("FILE")
      ->check([](const std::string& path) {
        return IsHeightMapExtension(hosts::FileExtension(path)) ? std::string()
                                                     : "the file name must end in .csv, .png, .pgm or .r16: " + path;
      });
  render->add_flag("--stats", options.stats, "Print seeds, height range, clamped and land counts as JSON on standard output");
  return render;
}

std::string SettingsText(const RenderOptions& options) {
  std::string text = "--seed " + Hex32(options.seed) + " --roughness " + options.roughness + " --generations " +
                     std::to_string(options.generations);
  for (const std::string& view : options.views) text += " --view " + view;
  return text + " --edges " + options.edges;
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
    return UsageError;
  }
  if (options.out == "-" && options.stats) {
    std::cerr << "ombrith render: --out - and --stats would both write to standard output\n";
    return UsageError;
  }
  if (options.out && hosts::IsTerminalOutput(*options.out)) {
    std::cerr << "ombrith render: will not write a PNG picture to a terminal: redirect standard output, or give --out a file name\n";
    return UsageError;
  }

  // The machine and the program as a fresh start finds them; nothing here
  // waits for input, so the host needs no script.
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  platform::ResetMachine();
  driver::LoadProgram();
  driver::PrepareForDrawing();

  terrain::RandomSeed = options.seed;
  terrain::Roughness = RoughnessOf(options.roughness);
  int clamped = 0;
  if (options.generations > 0) {
    // Every Generate clears the map and draws the same number of values, so
    // only the last one shows: it starts where the others would have left
    // the random source.
    terrain::RandomSeed = terrain::JumpRandom(options.seed, uint64_t{options.generations - 1} * terrain::PointsPerRun);
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    clamped = CountUnclamped();
    terrain::ClampHeights();
  }
  for (const std::string& view : options.views) {
    if (view == "flip") terrain::FlipHeightMap();
    else terrain::InvertHeightMap();
  }
  display::EdgeMode = EdgeModeOf(options.edges);

  bool written = true;
  if (options.out) {
    display::DrawLandscape();
    written = Write(*options.out, EncodeFramePng(platform::FrameMemory().data(), display::Palette.data(), options.scale,
                                                 options.aspect, PngText(options)));
  }
  if (written && options.heightmap) written = Write(*options.heightmap, HeightMapFile(hosts::FileExtension(*options.heightmap), options));
  if (written && options.stats) written = Write("-", StatsJson(options.seed, clamped));
  platform::AttachHost(nullptr);
  return written ? 0 : IoError;
}

}  // namespace app
