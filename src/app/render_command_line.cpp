// The options of ombrith render: the landscape, and the files written of it.
#include <charconv>

#include "app/command_line_parser.h"
#include "app/render/formats/file_kinds.h"
#include "app/render/model/refine.h"
#include "app/render/model/settings.h"
#include "app/syntax/numbers.h"

namespace app {

// The options write straight into result_.render, and the lambdas run during parsing, after this
// function has returned. That works because the references they capture name parts of result_, not
// locals. The _given flags record that an option was typed, which its value can't tell:
// --generations 1 leaves the same number as no option at all.
void Parser::DeclareRenderOptions() {
  RenderOptions& render = result_.render;
  RenderSettings& settings = render.settings;
  CLI::App& app = *render_;
  AddNumber(app, "--seed", "N", settings.seed, 0, UINT32_MAX,
            "RandomSeed before the first generation, decimal or 0x-hex (default 0, as the "
            "program starts)")
      ->each([&render](const std::string&) { render.seed_given = true; });
  AddChoice(app, "--roughness", RoughnessNames, settings.roughness,
            "The Settings choice (default normal)")
      ->each([&render](const std::string&) { render.roughness_given = true; });
  AddNumber(app, "--generations", "N", settings.generations, 0, UINT32_MAX,
            "Which landscape: the one the N-th Generate in a row shows, at once for any N "
            "(default 1; 0 keeps the cleared map)")
      ->each([&render](const std::string&) { render.generations_given = true; });
  AddRepeated(
      app, "--view", NameList(ViewNames), NameChoice(ViewNames),
      [](const std::string& text) { return ValueNamed(ViewNames, text).has_value(); },
      [&render](const std::vector<std::string>& names) {
        // Appends in command-line order to whatever views are already there. The unchecked
        // dereference relies on the has_value test passed in above having accepted each name.
        for (const std::string& name : names)
          render.settings.views.push_back(*ValueNamed(ViewNames, name));
        render.views_given = true;
      },
      "The View choices after generating; repeatable, applied in the order given");
  AddChoice(app, "--edges", EdgeNames, settings.edges, "The Edge choice (default smart)")
      ->each([&render](const std::string&) { render.edges_given = true; });
  // This target is an optional, and empty means that the skirts share --roughness.
  AddChoice(app, "--skirts", RoughnessNames, settings.skirts,
            "The roughness the picture's skirts were drawn with, when it is not --roughness: a "
            "Settings choice between Generate and Display")
      ->each([&render](const std::string&) { render.skirts_given = true; });
  AddValue(
      app, "--size", "N", "129, 257, 513, 1025, 2049 or 4097",
      [&settings](const std::string& text) {
        const auto size = ParseNumber(text, LargestSize);
        // The upper limit is applied before the cast to int. Without it a number such as
        // 4294967425, which is 2^32 + 129, could come out of the cast as 129 and pass for a valid
        // size.
        if (!size || !IsLandscapeSize(static_cast<int>(*size))) return false;
        settings.size = static_cast<int>(*size);
        return true;
      },
      "Points a side: the program's 129 (default), or the same landscape on a finer grid of 257, "
      "513, 1025, 2049 or 4097, its picture (N - 1) / 128 times as large")
      ->each([&render](const std::string&) { render.size_given = true; });
  AddFile(app, "--from", render.from,
          "Take the settings a picture carries: render's (its 16-bit height maps too), PrtSc's "
          "or --frame-out's once a landscape has been generated; options given beside it win");
  DeclareRenderFileOptions();
  AddFlag(app, "--stats", render.stats,
          "Print as JSON on standard output, one line a landscape: its seeds (--seed seed_before "
          "--generations generation makes it again, as does --seed generation_seed with "
          "--generations 1), height range, clamped and land counts and the numbers an engine "
          "import needs");
  // RunBatch relies on the lower bound of 1: it takes first + count - 1 as the last generation and
  // divides by the count for its progress bar. The sum is checked there, not here: --generations
  // 4294967295 with --count 2 passes both ranges and is then refused.
  AddNumber(app, "--count", "N", render.count, 1, UINT32_MAX,
            "Render N landscapes, from the --generations-th on; file names then need {n} (the "
            "generation) or {seed} (the seed before it, 8 hex digits)");
  // RunBatch reads 0 as one worker a processor, and the range from 1 keeps 0 from being typed. It
  // also starts no more workers than landscapes: --jobs 8 with --count 3 gives 3.
  AddNumber(app, "--jobs", "N", render.jobs, 1, 1024,
            "Workers of --count, each a process (default one a processor)");
}

// The files of a landscape, and where it stands in the world.
void Parser::DeclareRenderFileOptions() {
  RenderOptions& render = result_.render;
  CLI::App& app = *render_;
  AddFile(app, "--out", render.out, "The picture as a PNG (- for standard output)", PictureFile,
          IsPictureFile);
  // The range here covers the number alone; the width limit also depends on --size, which may come
  // later on the command line. The pairs in the help all reach the same enlargement: 1025 is 8
  // times as large and 8 x 4 = 32, as are 16 x 2 for 2049 and 32 x 1 for 4097.
  AddNumber(app, "--scale", "1..8", render.scale, 1, 8,
            "Each pixel as that many pixels across and down (default 1), for a picture up to "
            "10240 pixels across: at --size 1025 up to 4, at 2049 up to 2, at 4097 1");
  AddFlag(app, "--aspect", render.aspect,
          "Stretch rows by 6/5, for the 4:3 shape of the monitors of the time");
  // The list replaces render.heightmaps, where --view appends. The formula in the help fits 16
  // bits: height -63 gives 0 and height 63 gives 126 x 520 = 65520.
  AddRepeated(
      app, "--heightmap", "FILE", "a file name ending in " + NameChoice(HeightMapExtensions),
      IsHeightMapFile,
      [&render](const std::vector<std::string>& names) { render.heightmaps = names; },
      "The N x N height map, as .csv, .png (16-bit grey), .pgm or .r16, each 16-bit value (h "
      "+ 63) x 520 to the nearest; "
      ".json for the statistics with the numbers an engine import needs; repeatable");
  AddFile(app, "--mesh", render.mesh,
          "The height map as a mesh of N x N vertices in metres, oriented as the picture: "
          ".glb or .gltf (+Y up, "
          "normals and colours), .obj (+Y up, colours) or .stl (+Z up)",
          "a file name ending in " + NameChoice(MeshExtensions), IsMeshFile);
  AddFile(app, "--texture", render.texture,
          "The colours of ground and sea seen from above as an N x N RGB PNG, one texel a point "
          "as the height map lies; a glTF mesh's material takes it as its base colour",
          "a file name ending in .png", IsPngFile);
  AddFile(app, "--normal-map", render.normal_map,
          "The surface's normals seen from above as an N x N RGB PNG, in OpenGL's convention "
          "(+Y green, as Blender, Godot and Unity read them; Unreal's DirectX wants green "
          "flipped)",
          "a file name ending in .png", IsPngFile);
  // The default depends on --size, 7.5 metres at 513 for instance (30 x 128 / 512), so
  // spacing_given tells a typed length from one still to be derived.
  AddMetres(app, "--spacing", render.spacing,
            "Metres between neighbouring grid points (default 30 x 128 / (N - 1): 30 at the "
            "program's size)")
      ->each([&render](const std::string&) { render.spacing_given = true; });
  AddMetres(app, "--height-scale", render.height_scale,
            "Metres a step of height, of -63..63 (default 10)");
}

// Adds an option for a length in metres. The target is written only after the whole text has
// parsed and lies in range, so refused text leaves it as it was. The option is returned so that a
// caller can chain on it, as --spacing does with each.
CLI::Option* Parser::AddMetres(CLI::App& app, const std::string& name, double& target,
                               const std::string& description) {
  return AddValue(
      app, name, "METRES", "a length in metres from 1.2e-38 to 100000",
      [&target](const std::string& text) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it can't use and still reports success, so "30m"
        // is caught only by comparing end with the end of the text.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
        // Written as a negated range because from_chars also accepts "nan". NaN fails both
        // comparisons and is refused this way, while a test for too small or too large would let
        // it through.
        if (!(value >= 1.2e-38 && value <= 100'000)) return false;
        target = value;
        return true;
      },
      description);
}

}  // namespace app
