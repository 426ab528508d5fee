#include "hosts/window/screenshot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "hosts/common/png_file.h"
#include "support/png_reader.h"
#include "platform/bios.h"
#include "support/run_binary.h"

namespace {

using hosts::Picture;

Picture Pattern(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  uint32_t v = 12345;
  for (int i = 0; i < width * height; ++i) {
    v = v * 1103515245u + 12345u;
    p.pixels.push_back(v >> 8 & 0xFFFFFF);
  }
  return p;
}

uint32_t At(const Picture& p, int x, int y) { return p.pixels[static_cast<std::size_t>(y * p.width + x)]; }

TEST(ScaleSharp, TheFrameBecomesFiveBySixBlocksExactly) {
  const Picture in = Pattern(320, 200);
  const Picture out = hosts::ScaleSharp(in, 1600, 1200);
  ASSERT_EQ(out.width, 1600);
  ASSERT_EQ(out.height, 1200);
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(At(out, x, y), At(in, x / 5, y / 6)) << x << "," << y;
  }
}

// The share of the output that a lone white column of a black line gets,
// and how many output pixels show a blend of it with its neighbours.
struct ColumnInOutput {
  double width = 0;
  int blended = 0;
};

std::vector<ColumnInOutput> LoneColumns(int source, int output) {
  std::vector<ColumnInOutput> columns;
  for (int column = 0; column < source; ++column) {
    Picture in;
    in.width = source;
    in.height = 1;
    in.pixels.assign(static_cast<std::size_t>(source), 0);
    in.pixels[static_cast<std::size_t>(column)] = 0xFFFFFF;
    const Picture out = hosts::ScaleSharp(in, output, 1);
    ColumnInOutput c;
    for (const uint32_t v : out.pixels) {
      c.width += (v & 0xFF) / 255.0;
      if (v != 0 && v != 0xFFFFFF) ++c.blended;
    }
    columns.push_back(c);
  }
  return columns;
}

TEST(ScaleSharp, EveryPixelKeepsItsWidthAndEachEdgeBlursOneOutputPixelAtMost) {
  // 720 text columns into 1600, 400 text lines into 960 and 200 frame lines
  // into 1080 (a full-HD screen): nearest neighbour would make some pixels
  // one output pixel wider than others; here a pixel is as wide as its share
  // to within what sampling at pixel centres costs, and only the output
  // pixel on each of its edges is a blend.
  struct Case {
    int source, output;
  } cases[] = {{720, 1600}, {400, 960}, {200, 1080}, {720, 1280}};
  for (const Case& c : cases) {
    const double share = static_cast<double>(c.output) / c.source;
    const std::vector<ColumnInOutput> columns = LoneColumns(c.source, c.output);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      ASSERT_NEAR(columns[i].width, share, 0.3) << c.source << " to " << c.output << ", pixel " << i;
      ASSERT_LE(columns[i].blended, 2) << c.source << " to " << c.output << ", pixel " << i;
    }
  }
}

TEST(ScaleSharp, TextBecomesTripledRows) {
  const Picture in = Pattern(720, 400);
  const Picture out = hosts::ScaleSharp(in, 1600, 1200);
  for (int y = 0; y < 1200; y += 3) {
    for (int x = 0; x < 1600; ++x) {
      ASSERT_EQ(At(out, x, y + 1), At(out, x, y));
      ASSERT_EQ(At(out, x, y + 2), At(out, x, y));
    }
  }
  // Where a column falls wholly within a source pixel, it is that pixel.
  EXPECT_EQ(At(out, 0, 0), At(in, 0, 0));
  EXPECT_EQ(At(out, 1599, 1199), At(in, 719, 399));
}

TEST(ScaleSharp, AUniformPictureStaysUniform) {
  Picture in;
  in.width = 720;
  in.height = 400;
  in.pixels.assign(720 * 400, 0x123456);
  const Picture out = hosts::ScaleSharp(in, 1600, 1200);
  for (const uint32_t v : out.pixels) ASSERT_EQ(v, 0x123456u);
}

hosts::ScreenState Frame() {
  hosts::ScreenState s;
  s.mode = platform::GraphicsMode;
  for (std::size_t i = 0; i < s.frame.size(); ++i) s.frame[i] = static_cast<uint8_t>(i % 251);
  for (std::size_t i = 0; i < s.dac.size(); ++i) s.dac[i] = static_cast<uint8_t>(i * 7 % 64);
  return s;
}

TEST(ScreenshotPng, IsTheFrameAt1600By1200WithSquarePixels) {
  const hosts::ScreenState s = Frame();
  const auto png = testing_support::DecodePng(hosts::ScreenshotPng(s, true));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1600u);
  EXPECT_EQ(png->height, 1200u);
  ASSERT_EQ(png->kind, hosts::PngKind::Rgb8);
  ASSERT_TRUE(png->pixelsPerMetre);
  EXPECT_EQ(png->pixelsPerMetre->first, png->pixelsPerMetre->second);
  EXPECT_GT(png->pixelsPerMetre->first, 0u);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1599, 0}, std::pair{7, 13}, std::pair{1599, 1199}, std::pair{800, 600}}) {
    const uint8_t index = s.frame[static_cast<std::size_t>(y / 6 * 320 + x / 5)];
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(png->pixels[static_cast<std::size_t>((y * 1600 + x) * 3 + c)],
                hosts::Expand6To8(s.dac[static_cast<std::size_t>(index * 3 + c)]))
          << x << "," << y;
    }
  }
}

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
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);
}

TEST(SaveScreenshot, SaysWhyWhenTheFolderCannotTakeIt) {
  std::string error;
  const auto path = hosts::SaveScreenshot(Frame(), true, "/nonexistent-folder-for-ombrith", std::time(nullptr), error);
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
    const char* userDirs;        // the line in ~/.config/user-dirs.dirs, or null for no file
    bool picturesIsAFile;        // ~/Pictures is a plain file
    const char* expected;        // under the home folder, or "." for the current folder
  };
  const Case cases[] = {
      {"the XDG folder, $HOME expanded", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", false, "Bilder"},
      {"the XDG folder, absolute", "XDG_PICTURES_DIR=\"@HOME@/shots\"", false, "shots"},
      {"no user-dirs file", nullptr, false, "Pictures"},
      {"the XDG folder set to home turns it off", "XDG_PICTURES_DIR=\"$HOME/\"", false, "Pictures"},
      {"an XDG folder that cannot be made", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"", false, "Pictures"},
      {"a relative XDG value is not a path", "XDG_PICTURES_DIR=\"Bilder\"", false, "Pictures"},
      {"neither can be written", "XDG_PICTURES_DIR=\"$HOME/gone/Pictures\"", true, "."},
      {"no user-dirs file, ~/Pictures a file", nullptr, true, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir home, current;
    if (c.userDirs != nullptr) {
      fs::create_directories(home.File(".config"));
      std::string line = c.userDirs;
      if (const auto at = line.find("@HOME@"); at != std::string::npos) line.replace(at, 6, home.path());
      std::ofstream(home.File(".config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                          << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          << line << "\n";
    }
    if (c.picturesIsAFile) std::ofstream(home.File("Pictures")) << "not a folder";
    const fs::path folder = hosts::ScreenshotFolder(home.path(), std::nullopt, current.path());
    const fs::path expected = std::string(c.expected) == "." ? fs::path(current.path()) : fs::path(home.File(c.expected));
    EXPECT_EQ(folder, expected);
    if (folder != fs::path(current.path())) {
      EXPECT_TRUE(fs::is_directory(folder));
    }
  }
}

TEST(ScreenshotFolder, ReadsUserDirsFromXdgConfigHomeAndWantsAHome) {
  testing_support::TempDir home, config, current;
  std::ofstream(config.File("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(hosts::ScreenshotFolder(home.path(), config.path(), current.path()), std::filesystem::path(home.File("Fotos")));
  // Without a home there is nothing to expand and no ~/Pictures.
  EXPECT_EQ(hosts::ScreenshotFolder(std::nullopt, config.path(), current.path()), std::filesystem::path(current.path()));
  EXPECT_EQ(hosts::ScreenshotFolder(std::string("relative/home"), std::nullopt, current.path()),
            std::filesystem::path(current.path()));
}

}  // namespace
