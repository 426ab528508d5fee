// `ombrith render`: the program's own terrain and drawing, run headless, with
// the landscape written to files instead of shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The Settings command's choices.
enum class Roughness : uint8_t { Smooth, Normal, Rough };
// The View command's choices, applied after generating.
enum class ViewChange : uint8_t { Flip, Invert };
// The Edge command's choices.
enum class Edges : uint8_t { None, Black, Smart };

struct RenderOptions {
  uint32_t seed = 0;  // RandomSeed before the first generation, as the program starts
  Roughness roughness = Roughness::Normal;
  uint32_t generations = 1;
  std::vector<ViewChange> views;  // in the order given
  Edges edges = Edges::Smart;
  std::optional<std::string> out;  // the picture, PNG; "-" is standard output
  uint32_t scale = 1;
  bool aspect = false;
  std::optional<std::string> heightmap;  // one of HeightMapExtensions (app/file_names.h)
  bool stats = false;
};

// Returns the exit status: 0 done, 1 a file could not be written, 2 a usage error.
int RunRender(const RenderOptions& options);

// A mode-13h frame (64,000 palette indices) as an indexed PNG whose palette
// is the 256 six-bit colours given. Each pixel becomes scale x scale pixels;
// with aspect, rows are stretched by 6/5 for the 4:3 shape of a monitor.
std::string EncodeFramePng(const uint8_t* frame, const uint8_t* six_bit_palette, uint32_t scale, bool aspect,
                           std::vector<std::pair<std::string, std::string>> text);

// The settings in the command's own option syntax: what makes the picture again.
std::string SettingsText(const RenderOptions& options);

}  // namespace app
