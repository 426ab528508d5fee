/*
 * Follows a screenshot from the screen's state to a file on disk: encoding it as a PNG, naming it
 * by local time, saving it without replacing another, and choosing the folder. Pictures are
 * decoded again and compared with the frame and palette they came from. The folder tests build
 * small home folders in temporary directories, so the result does not depend on the user's own
 * settings.
 */
#include "hosts/window/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "output/png_file.h"
#include "output/vga_colours.h"
#include "platform/bios.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

// A made-up graphics screen whose pattern shows misplaced pixels. As 251 does not divide the row
// length of 320, each row starts at another value: the second begins with 320 % 251 = 69. The
// palette stays within six bits, and colour 0 gets 0, 7, 14, so swapped channels would show too.
output::ScreenState Frame() {
  output::ScreenState s;
  s.mode = platform::GraphicsMode;
  for (std::size_t i = 0; i < s.frame.size(); ++i) s.frame[i] = static_cast<uint8_t>(i % 251);
  for (std::size_t i = 0; i < s.dac.size(); ++i) s.dac[i] = static_cast<uint8_t>(i * 7 % 64);
  return s;
}

// The 320x200 frame is enlarged 5 times across and 6 times down, which gives 1600x1200.
TEST(ScreenshotPng, IsTheFrameAt1600By1200WithSquarePixels) {
  const output::ScreenState s = Frame();
  const auto png = testing_support::DecodePng(hosts::ScreenshotPng(s, true));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1600u);
  EXPECT_EQ(png->height, 1200u);
  ASSERT_EQ(png->kind, output::PngKind::Rgb8);
  ASSERT_TRUE(png->pixels_per_metre);
  // Equal densities both ways are what tells a viewer that the pixels are square.
  EXPECT_EQ(png->pixels_per_metre->first, png->pixels_per_metre->second);
  EXPECT_GT(png->pixels_per_metre->first, 0u);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1599, 0}, std::pair{7, 13},
                             std::pair{1599, 1199}, std::pair{800, 600}}) {
    // The division must come before the multiplication, to find the source row first. The point
    // (7, 13) lies in row 13 / 6 = 2 and column 7 / 5 = 1, so it reads frame[641], which holds 641
    // % 251 = 139.
    const uint8_t index = s.frame[static_cast<std::size_t>(y / 6 * 320 + x / 5)];
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(png->pixels[static_cast<std::size_t>((y * 1600 + x) * 3 + c)],
                output::Expand6To8(s.dac[static_cast<std::size_t>(index * 3 + c)]))
          << x << "," << y;
    }
  }
}

// std::tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024. The number
// 1 adds no suffix; from 2 on it is appended.
TEST(ScreenshotName, IsTheLocalTimeWithASuffixWhenTaken) {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(hosts::ScreenshotName(t, 1), "ombrith-20240305-070809.png");
  EXPECT_EQ(hosts::ScreenshotName(t, 2), "ombrith-20240305-070809-2.png");
  EXPECT_EQ(hosts::ScreenshotName(t, 10), "ombrith-20240305-070809-10.png");
}

TEST(SaveScreenshot, NeverOverwritesAnEarlierOne) {
  testing_support::TempDir dir;
  // Both saves get this one time, so their names are bound to collide and the second has to move
  // on to "-2".
  const std::time_t now = std::time(nullptr);
  std::string error;
  const auto first = hosts::SaveScreenshot(Frame(), true, dir.path(), now, error);
  const auto second = hosts::SaveScreenshot(Frame(), true, dir.path(), now, error);
  ASSERT_FALSE(first.empty()) << error;
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_NE(first, second);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(first.filename().string(), hosts::ScreenshotName(local, 1));
  EXPECT_EQ(second.filename().string(), hosts::ScreenshotName(local, 2));
  for (const auto& path : {first, second}) {
    const auto png = testing_support::DecodePng(testing_support::ReadFile(path.string()));
    ASSERT_TRUE(png) << path;
    EXPECT_EQ(png->width, 1600u);
  }
  // Nothing else is left behind (no temporary files).
  int files = 0;
  // Counts every entry in the folder, whatever its name, so a leftover of another kind would fail
  // the test as well.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  EXPECT_EQ(files, 2);
}

// Failure is told by an empty path together with a reason. The reason has to stay free of line
// breaks, so that it fits in a one-line message.
TEST(SaveScreenshot, SaysWhyWhenTheFolderCannotTakeIt) {
  std::string error;
  const auto path = hosts::SaveScreenshot(Frame(), true, "/nonexistent-folder-for-ombrith",
                                          std::time(nullptr), error);
  EXPECT_TRUE(path.empty());
  EXPECT_NE(error, "");
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Where PrtSc saves: a home folder of its own for each case, with or without
// a user-dirs.dirs, a Pictures folder, and places that cannot take a file
// (a plain file where the folder should be; a folder under one that is not
// there, which cannot be made).
TEST(ScreenshotFolder, ThePicturesFolderElseHomePicturesElseTheCurrentFolder) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* user_dirs;    // the line in ~/.config/user-dirs.dirs, or null for no file
    bool pictures_is_a_file;  // ~/Pictures is a plain file
    const char* expected;     // under the home folder, or "." for the current folder
  };
  // "$HOME" is left in the file for ScreenshotFolder to expand, while "@HOME@" is filled in by the
  // test, since the temporary home's absolute path is known only at run time.
  const Case cases[] = {
      {"the XDG folder, $HOME expanded", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", false, "Bilder"},
      {"the XDG folder, absolute", "XDG_PICTURES_DIR=\"@HOME@/shots\"", false, "shots"},
      {"no user-dirs file", nullptr, false, "Pictures"},
      {"the XDG folder set to home turns it off", "XDG_PICTURES_DIR=\"$HOME/\"", false, "Pictures"},
      {"an XDG folder that cannot be made", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"", false,
       "Pictures"},
      {"a relative XDG value is not a path", "XDG_PICTURES_DIR=\"Bilder\"", false, "Pictures"},
      {"neither can be written", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"", true, "."},
      {"no user-dirs file, ~/Pictures a file", nullptr, true, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets fresh folders, so a Pictures folder made in one row cannot change the outcome
    // of the next.
    testing_support::TempDir home, current;
    if (c.user_dirs != nullptr) {
      // Opening an ofstream does not create missing folders, so .config has to be there first.
      fs::create_directories(home.File(".config"));
      std::string line = c.user_dirs;
      if (const auto at = line.find("@HOME@"); at != std::string::npos)
        line.replace(at, 6, home.path());
      // The comment and the desktop entry come before the wanted line, so the reader has to pick
      // it out by its key.
      std::ofstream(home.File(".config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                         << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                         << line << "\n";
    }
    if (c.pictures_is_a_file) std::ofstream(home.File("Pictures")) << "not a folder";
    // With no config folder passed, user-dirs.dirs is looked for in .config under the home.
    const fs::path folder = hosts::ScreenshotFolder(home.path(), std::nullopt, current.path());
    const fs::path expected =
        std::string(c.expected) == "." ? fs::path(current.path()) : fs::path(home.File(c.expected));
    EXPECT_EQ(folder, expected);
    // The test never makes Bilder, shots or Pictures as a folder, so ScreenshotFolder must have
    // created the one it returns.
    if (folder != fs::path(current.path())) {
      EXPECT_TRUE(fs::is_directory(folder));
    }
  }
}

// A config folder that is given replaces ~/.config as the place of user-dirs.dirs, while $HOME in
// it still stands for the home passed in.
TEST(ScreenshotFolder, ReadsUserDirsFromXdgConfigHomeAndWantsAHome) {
  testing_support::TempDir home, config, current;
  std::ofstream(config.File("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(hosts::ScreenshotFolder(home.path(), config.path(), current.path()),
            std::filesystem::path(home.File("Fotos")));
  // Without a home there is nothing to expand and no ~/Pictures.
  EXPECT_EQ(hosts::ScreenshotFolder(std::nullopt, config.path(), current.path()),
            std::filesystem::path(current.path()));
  // A relative home counts as no home at all, so the current folder is used.
  EXPECT_EQ(hosts::ScreenshotFolder(std::string("relative/home"), std::nullopt, current.path()),
            std::filesystem::path(current.path()));
}

}  // namespace
