// PrtSc: the screen as a PNG in the user's pictures folder, the picture corrected to
// the 4:3 shape it has on the monitor (1600 x 1200 for both modes), scaled
// as sharply as the window scales it.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "output/sharp_scale.h"
#include "output/vga_screen.h"

namespace hosts {

inline constexpr int ScreenshotWidth = 1600;
inline constexpr int ScreenshotHeight = 1200;

// The screen as PNG bytes, carrying the settings of the landscape the
// program shows (none when empty).
std::string ScreenshotPng(const output::ScreenState& screen, bool blink_on,
                          std::string_view settings = {});

// "ombrith-YYYYMMDD-HHMMSS.png" for the first attempt, then "-2", "-3"... before
// the extension.
std::string ScreenshotName(const std::tm& local_time, int attempt);

// The folder PrtSc saves in: the pictures folder of the XDG user
// directories (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), else $HOME/Pictures, else the current folder,
// the first that is a folder that can be written, or that can be made in
// one. home and config_home are $HOME and $XDG_CONFIG_HOME, when set.
std::filesystem::path ScreenshotFolder(const std::optional<std::string>& home,
                                       const std::optional<std::string>& config_home,
                                       const std::filesystem::path& current);

// Writes the screenshot into the folder under the first name not taken.
// Returns the path written, or an empty path with error set.
std::filesystem::path SaveScreenshot(const output::ScreenState& screen, bool blink_on,
                                     const std::filesystem::path& folder, std::time_t now,
                                     std::string& error, std::string_view settings = {});

}  // namespace hosts
