#include "hosts/window/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "hosts/common/output_file.h"
#include "hosts/common/png_file.h"

namespace hosts {
namespace {

// Pixels a metre for the picture as it stood on a 14-inch monitor of the time,
// about 267 mm wide, so that viewers show it at its size; the same both ways,
// since the corrected pixels are square.
constexpr uint32_t PixelsPerMetre = 6000;

}  // namespace

std::string ScreenshotPng(const ScreenState& screen, bool blink_on) {
  const Picture big = ScaleSharp(DrawScreen(screen, blink_on), ScreenshotWidth, ScreenshotHeight);
  PngImage image;
  image.width = ScreenshotWidth;
  image.height = ScreenshotHeight;
  image.kind = PngKind::Rgb8;
  image.pixels.reserve(big.pixels.size() * 3);
  for (const uint32_t p : big.pixels) {
    image.pixels.push_back(static_cast<uint8_t>(p >> 16));
    image.pixels.push_back(static_cast<uint8_t>(p >> 8));
    image.pixels.push_back(static_cast<uint8_t>(p));
  }
  image.pixelsPerMetre = std::make_pair(PixelsPerMetre, PixelsPerMetre);
  image.text = {{"Software", "Ombrith"}};
  return EncodePng(image);
}

std::string ScreenshotName(const std::tm& t, int attempt) {
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  char name[64];
  if (attempt > 1) std::snprintf(name, sizeof(name), "ombrith-%s-%d.png", stamp, attempt);
  else std::snprintf(name, sizeof(name), "ombrith-%s.png", stamp);
  return name;
}

std::filesystem::path SaveScreenshot(const ScreenState& screen, bool blink_on, const std::filesystem::path& folder,
                                     std::time_t now, std::string& error) {
  std::tm local{};
  localtime_r(&now, &local);
  std::filesystem::path path;
  for (int attempt = 1;; ++attempt) {
    path = folder / ScreenshotName(local, attempt);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) break;
    if (attempt == 1000) {
      error = "too many screenshots named " + ScreenshotName(local, 1) + " in " + folder.string();
      return {};
    }
  }
  const std::string png = ScreenshotPng(screen, blink_on);
  if (png.empty()) {
    error = "the picture could not be encoded";
    return {};
  }
  if (!WriteOutputFile(path.string(), png, error)) return {};
  return path;
}

}  // namespace hosts
