// `ombrith render`: the program's own terrain and drawing, run headless, with
// the landscape written to files instead of shown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terrain/height_map.h"

namespace app {

// The Settings command's choices.
enum class Roughness : uint8_t { Smooth, Normal, Rough };
// The View command's choices, applied after generating.
enum class ViewChange : uint8_t { Flip, Invert };
// The Edge command's choices.
enum class Edges : uint8_t { None, Black, Smart };

// What decides the landscape and its picture: the settings a picture carries
// in its Ombrith-Settings chunk.
struct RenderSettings {
  uint32_t seed = 0;  // RandomSeed before the first generation, as the program starts
  Roughness roughness = Roughness::Normal;
  uint32_t generations = 1;
  std::vector<ViewChange> views;  // in the order given
  Edges edges = Edges::Smart;
};

struct RenderOptions {
  RenderSettings settings;
  std::optional<std::string> out;  // the picture, PNG; "-" is standard output
  uint32_t scale = 1;
  bool aspect = false;
  std::vector<std::string> heightmaps;  // each one of HeightMapExtensions (app/file_names.h)
  std::optional<std::string> mesh;      // one of MeshExtensions (likewise)
  double spacing = 30.0;                // metres between neighbouring grid points
  double heightScale = 10.0;            // metres a step of height
  bool stats = false;
  uint32_t count = 1;  // landscapes in a batch, the generations-th on
  uint32_t jobs = 0;   // worker processes of a batch; 0 for one a processor
  std::optional<std::string> from;  // a picture whose settings are taken
  // Settings given on the command line, which win over those --from reads.
  bool seedGiven = false, roughnessGiven = false, generationsGiven = false, viewsGiven = false, edgesGiven = false;
};

// One landscape as render writes it: the map after the last Generate and
// the views, and the picture drawn from it.
struct Landscape {
  uint32_t generation = 1;  // which Generate made it (0 for the cleared map)
  uint32_t seedBefore = 0;  // RandomSeed before that Generate
  uint32_t seedAfter = 0;   // and after it
  int clamped = 0;          // heights that the last clamp cut back
  terrain::HeightGrid heights{};
  std::vector<uint8_t> frame;           // 320 x 200 palette indices, when drawn
  std::array<uint8_t, 768> palette{};  // six-bit red, green, blue
};

// Runs the program's generator (and drawer, with draw) on the machine of
// this thread, as a fresh start of the program finds it.
Landscape MakeLandscape(const RenderSettings& settings, uint32_t generation, bool draw);

// The files of one landscape, their names with {n} and {seed} filled in.
struct LandscapeFiles {
  std::optional<std::string> out;
  std::vector<std::string> heightmaps;
  std::optional<std::string> mesh;
};
LandscapeFiles FilesOf(const RenderOptions& options, const Landscape& landscape);

// Writes them; false when one cannot be written, with error the one line that says so.
bool WriteLandscapeFiles(const RenderOptions& options, const Landscape& landscape, const LandscapeFiles& files,
                         std::string& error);

// {n} as the generation, {seed} as the seed before it in 8 hex digits.
std::string ExpandFileName(const std::string& name, const Landscape& landscape);
bool HasFileNameField(const std::string& name);

// Returns the exit status: 0 done, 1 a file could not be written, 2 a usage
// error, 130 a batch stopped by Ctrl+C.
int RunRender(RenderOptions options);

// The settings in the command's own option syntax: what makes the picture again.
std::string SettingsText(const RenderSettings& settings);
// The settings that make this one landscape of a run on its own: for a
// batch, its generation instead of the first.
RenderSettings SettingsOf(const RenderOptions& options, const Landscape& landscape);

}  // namespace app
