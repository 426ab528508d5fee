/*
 * Turns render options into files in three steps: MakeLandscape sets up the emulated machine,
 * generates and copies out the result; FilesOf expands the file names; WriteLandscapeFiles encodes
 * and writes. RunRender checks the options, merges in an earlier picture's settings, and runs the
 * steps for one landscape or hands over to RunBatch. The terrain, the display and the host are
 * shared global state, so landscapes have to be made one at a time.
 */
#include "app/render.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/option_values.h"
#include "app/render_batch.h"
#include "app/render_settings.h"
#include "app/render_heightmap.h"
#include "app/render_mesh.h"
#include "app/render_png.h"
#include "display/palette.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "hosts/common/output_file.h"
#include "hosts/headless/headless_host.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "terrain/generator.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace app {
namespace {

// The factor for the terrain's roughness: any value other than Smooth and Rough gives 1.
float RoughnessOf(Roughness roughness) {
  return roughness == Roughness::Smooth ? 0.5f : roughness == Roughness::Rough ? 2.0f : 1.0f;
}

uint8_t EdgeModeOf(Edges edges) {
  return edges == Edges::None ? display::NoEdges : edges == Edges::Black ? display::BlackEdges : display::SmartEdges;
}


// Counts the heights beyond the limit in either direction; one exactly at MaxHeight is not
// counted. It has to run before ClampHeights, after which there would be nothing left to count.
int CountUnclamped() {
  int n = 0;
  for (const auto& column : terrain::Terrain.HeightMap) {
    for (const int16_t h : column) n += h > terrain::MaxHeight || h < -terrain::MaxHeight;
  }
  return n;
}

// Sets error only on failure, so the caller can print it whenever false comes back.
bool Write(const std::string& path, const std::string& contents, std::string& error) {
  std::string reason;
  if (hosts::WriteOutputFile(path, contents, reason)) return true;
  error = "ombrith render: cannot write " + reason;
  return false;
}

// The settings of --from, under those given on the command line; false after
// one line on standard error when the picture has none that parse.
bool TakeSettingsFrom(const std::string& path, RenderOptions& options) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool readable = file != nullptr;
  if (file != nullptr) {
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end of the file and on a failure; ferror tells them apart, and
    // must be asked before the file is closed.
    readable = std::ferror(file) == 0;
    std::fclose(file);
  }
  if (!readable) {
    std::cerr << "ombrith render: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  const std::optional<std::string> chunk = FindSettingsChunk(bytes);
  if (!chunk) {
    std::cerr << "ombrith render: " << path << " is not a PNG with Ombrith-Settings\n";
    return false;
  }
  // The whole text is parsed before any setting is copied, so a failure leaves the options
  // unchanged.
  const std::optional<RenderSettings> chunk_settings = ParseSettingsChunk(*chunk);
  if (!chunk_settings) {
    std::cerr << "ombrith render: the Ombrith-Settings of " << path << " do not parse\n";
    return false;
  }
  RenderSettings& settings = options.settings;
  // Each setting is decided by itself: with --seed 5, the seed stays 5 and the others come from
  // the picture. Views are replaced as a whole list, not added to.
  if (!options.seedGiven) settings.seed = chunk_settings->seed;
  if (!options.roughnessGiven) settings.roughness = chunk_settings->roughness;
  if (!options.generationsGiven) settings.generations = chunk_settings->generations;
  if (!options.viewsGiven) settings.views = chunk_settings->views;
  if (!options.edgesGiven) settings.edges = chunk_settings->edges;
  return true;
}

}  // namespace

// Writes the settings as command-line options, with the views in their order, because that order
// matters when they are applied again. This text goes into the PNG, where --from finds it.
std::string SettingsText(const RenderSettings& settings) {
  // Room for "0x", eight digits and the closing null: 42 becomes 0x0000002A.
  char seed[11];
  std::snprintf(seed, sizeof seed, "0x%08X", settings.seed);
  std::string text = "--seed " + std::string(seed) + " --roughness " + std::string(NameOf(RoughnessNames, settings.roughness)) +
                     " --generations " + std::to_string(settings.generations);
  for (const ViewChange view : settings.views) text += " --view " + std::string(NameOf(ViewNames, view));
  return text + " --edges " + std::string(NameOf(EdgeNames, settings.edges));
}

RenderSettings SettingsOf(const RenderOptions& options, const Landscape& landscape) {
  RenderSettings settings = options.settings;
  // The picture records the generation it shows, beside the starting seed, so the pair leads back
  // to this very landscape even if the options asked for another number.
  settings.generations = landscape.generation;
  return settings;
}

// With generation 3 and a seedBefore of 42, "land{n}-{seed}.png" becomes "land3-0000002A.png". The
// seed is the one this generation starts from, not the one in the settings. Other text in braces
// is copied as it stands, and inserted text is not scanned again.
std::string ExpandFileName(const std::string& name, const Landscape& landscape) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 3, "{n}") == 0) {
      out += std::to_string(landscape.generation);
      i += 3;
    } else if (name.compare(i, 6, "{seed}") == 0) {
      char seed[9];
      std::snprintf(seed, sizeof seed, "%08X", landscape.seedBefore);
      out += seed;
      i += 6;
    } else {
      out += name[i++];
    }
  }
  return out;
}

bool HasFileNameField(const std::string& name) {
  return name.find("{n}") != std::string::npos || name.find("{seed}") != std::string::npos;
}

// The number comes from the generation argument; settings.generations is not read. Without draw
// the frame stays empty, so a caller that will write a picture must ask for it.
Landscape MakeLandscape(const RenderSettings& settings, uint32_t generation, bool draw) {
  // The machine and the program as a fresh start finds them; nothing here
  // waits for input, so the host needs no script.
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  driver::PrepareForDrawing();

  Landscape landscape;
  landscape.generation = generation;
  terrain::Terrain.Roughness = RoughnessOf(settings.roughness);
  terrain::Terrain.RandomSeed = settings.seed;
  // Generation 3 skips two runs' worth of values. The guard keeps generation - 1 from wrapping at
  // zero, and the product is taken in 64 bits so that a large number does not overflow. Generation
  // 0 keeps the map of a fresh start.
  if (generation > 0) {
    // Every Generate clears the map and draws the same number of values, so
    // only the last one shows: it starts where the others would have left
    // the random source.
    terrain::Terrain.RandomSeed = terrain::JumpRandom(settings.seed, uint64_t{generation - 1} * terrain::PointsPerRun);
    // Has to be noted before GenerateTerrain, which moves the seed on.
    landscape.seedBefore = terrain::Terrain.RandomSeed;
    terrain::ClearHeightMap();
    terrain::GenerateTerrain();
    landscape.clamped = CountUnclamped();
    terrain::ClampHeights();
  }
  // With no run, the seed before and the seed after are both the starting seed.
  landscape.seedBefore = generation > 0 ? landscape.seedBefore : settings.seed;
  landscape.seedAfter = terrain::Terrain.RandomSeed;
  // Applied after clamping, in the order given, and a repeated view is applied again.
  for (const ViewChange view : settings.views) {
    if (view == ViewChange::Flip) terrain::FlipHeightMap();
    else terrain::InvertHeightMap();
  }
  landscape.heights = terrain::Terrain.HeightMap;
  landscape.palette = display::Display.Palette;
  if (draw) {
    display::Display.EdgeMode = EdgeModeOf(settings.edges);
    display::DrawLandscape();
    landscape.frame.assign(platform::FrameMemory().data(), platform::FrameMemory().data() + platform::FrameWidth * platform::FrameHeight);
  }
  // The host is a local object, so it is detached before it goes out of scope; otherwise the
  // platform would keep a pointer to a dead one.
  platform::AttachHost(nullptr);
  return landscape;
}

LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape) {
  LandscapeFiles files;
  if (options.out) files.out = ExpandFileName(*options.out, landscape);
  for (const std::string& name : options.heightmaps) files.heightmaps.push_back(ExpandFileName(name, landscape));
  if (options.mesh) files.mesh = ExpandFileName(*options.mesh, landscape);
  return files;
}

// Stops at the first failure with error set; files written before it stay. A picture needs a
// landscape made with draw, as its pixels come from frame.
bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape, const LandscapeFiles& files,
                         std::string& error) {
  if (files.out) {
    const std::vector<std::pair<std::string, std::string>> text = {
        {"Software", "Ombrith"}, {"Ombrith-Settings", SettingsText(SettingsOf(options, landscape))}};
    if (!Write(*files.out, EncodeFramePng(landscape.frame.data(), landscape.palette.data(), options.scale, options.aspect, text),
               error))
      return false;
  }
  for (const std::string& path : files.heightmaps) {
    if (!Write(path, HeightMapFile(hosts::FileExtension(path), options, landscape), error)) return false;
  }
  if (files.mesh) {
    const std::string mesh = MeshFile(hosts::FileExtension(*files.mesh), landscape, options.spacing, options.heightScale);
    // An empty result is how the mesh writer's failure shows, so it is reported here and no empty
    // file is written.
    if (mesh.empty()) {
      error = "ombrith render: cannot write " + *files.mesh + ": the glTF writer failed";
      return false;
    }
    if (!Write(*files.mesh, mesh, error)) return false;
  }
  return true;
}

// Takes its own copy of the options because --from fills in settings. The checks that need no file
// come first, so a usage error ends the run before anything is read or made.
int RunRender(RenderOptions options) {
  if (!options.out && options.heightmaps.empty() && !options.mesh && !options.stats) {
    std::cerr << "ombrith render: nothing to write: give --out, --heightmap, --mesh or --stats\n";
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
  // Done before the batch branches off, so that one landscape and many both use the merged
  // settings.
  if (options.from && !TakeSettingsFrom(*options.from, options)) return platform::ExitUsage;
  if (options.count > 1) return RunBatch(options);

  const Landscape landscape = MakeLandscape(options.settings, options.settings.generations, options.out.has_value());
  std::string error;
  // The statistics come last and only when every file was written, so a failed run prints none.
  const bool written = WriteLandscapeFiles(options, landscape, FilesOf(options, landscape), error) &&
                       (!options.stats || Write("-", StatsJson(options, landscape), error));
  if (!written) std::cerr << error << "\n";
  return written ? platform::ExitOk : platform::ExitIoError;
}

}  // namespace app
