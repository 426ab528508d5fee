#include "hosts/window/screenshot.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "output/files.h"
#include "output/png_file.h"

namespace hosts {
namespace {

// Pixels a metre for the picture as it stood on a 14-inch monitor of the time,
// about 267 mm wide, so that viewers show it at its size; the same both ways,
// since the corrected pixels are square.
constexpr uint32_t PixelsPerMetre = 6000;

// The path without "." or ".." and without a slash at the end.
std::filesystem::path Normal(const std::filesystem::path& path) {
  const std::filesystem::path normal = path.lexically_normal();
  return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

// XDG_PICTURES_DIR from a user-dirs.dirs file: lines of NAME="VALUE", the
// value an absolute path or one starting with $HOME/. Nothing when it is not
// set, or set to the home folder itself (which is how a user turns it off).
std::optional<std::filesystem::path> XdgPicturesFolder(const std::filesystem::path& file,
                                                       const std::string& home) {
  std::ifstream in(file);
  std::optional<std::filesystem::path> folder;
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    const std::size_t end = line.find('"', start + key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(start + key.size(), end - start - key.size());
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    folder = Normal(value);  // the last such line counts
  }
  if (folder && !home.empty() && *folder == Normal(home)) return std::nullopt;
  return folder;
}

// A folder a file can be written into: one that is there and writable, or
// one that can be made in a writable folder that is there.
bool UsableFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error))
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  if (std::filesystem::exists(folder, error)) return false;
  const std::filesystem::path parent = folder.parent_path();
  if (!std::filesystem::is_directory(parent, error) || ::access(parent.c_str(), W_OK | X_OK) != 0)
    return false;
  return std::filesystem::create_directory(folder, error) && !error;
}

}  // namespace

std::filesystem::path ScreenshotFolder(const std::optional<std::string>& home,
                                       const std::optional<std::string>& config_home,
                                       const std::filesystem::path& current) {
  const std::string home_folder =
      home && !home->empty() && (*home)[0] == '/' ? *home : std::string();
  std::optional<std::filesystem::path> config;
  if (config_home && !config_home->empty() && (*config_home)[0] == '/') config = *config_home;
  else if (!home_folder.empty()) config = std::filesystem::path(home_folder) / ".config";
  if (config) {
    if (const auto pictures = XdgPicturesFolder(*config / "user-dirs.dirs", home_folder);
        pictures && UsableFolder(*pictures)) {
      return *pictures;
    }
  }
  if (!home_folder.empty()) {
    const std::filesystem::path pictures = std::filesystem::path(home_folder) / "Pictures";
    if (UsableFolder(pictures)) return pictures;
  }
  return current;
}

std::string ScreenshotPng(const output::ScreenState& screen, bool blink_on,
                          std::string_view settings) {
  output::PngImage image = output::RgbImage(
      output::ScaleSharp(output::DrawScreen(screen, blink_on), ScreenshotWidth, ScreenshotHeight));
  image.pixels_per_metre = std::make_pair(PixelsPerMetre, PixelsPerMetre);
  image.text = output::PictureText(settings);
  return output::EncodePng(image);
}

std::string ScreenshotName(const std::tm& t, int attempt) {
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  char name[64];
  if (attempt > 1) std::snprintf(name, sizeof(name), "ombrith-%s-%d.png", stamp, attempt);
  else std::snprintf(name, sizeof(name), "ombrith-%s.png", stamp);
  return name;
}

std::filesystem::path SaveScreenshot(const output::ScreenState& screen, bool blink_on,
                                     const std::filesystem::path& folder, std::time_t now,
                                     std::string& error, std::string_view settings) {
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
  const std::string png = ScreenshotPng(screen, blink_on, settings);
  if (png.empty()) {
    error = "the picture could not be encoded";
    return {};
  }
  if (!output::WriteOutputFile(path.string(), png, error)) return {};
  return path;
}

}  // namespace hosts
