// The settings file around a session, in the process itself: read before
// the front end starts, or not at all; its bad lines said one a line; the
// window's size and full screen written back into it, the rest of it kept.
#include "app/program_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

class ProgramSettings : public testing::Test {
 protected:
  std::string Path() const { return dir_.File("config/ombrith/ombrith.conf"); }
  void Write(const std::string& text) const {
    std::filesystem::create_directories(dir_.File("config/ombrith"));
    std::ofstream(Path(), std::ios::binary) << text;
  }
  std::string Read() const { return testing_support::ReadFile(Path()); }
  ino_t Inode() const {
    struct stat status {};
    return ::stat(Path().c_str(), &status) == 0 ? status.st_ino : 0;
  }

  // The options for these arguments with the file at Path(); what was said.
  app::RunOptions With(const std::vector<std::string>& args, std::string& said) const {
    std::ostringstream out, err;
    const app::CommandLine command_line = app::ParseCommandLine(args, out, err);
    EXPECT_EQ(err.str(), "");
    std::ostringstream told;
    app::RunOptions options = app::WithSettings(command_line, Path(), told);
    said = told.str();
    return options;
  }

  std::string Kept(const hosts::WindowLeft& left) const {
    std::ostringstream told;
    app::KeepWindow(Path(), left, told);
    return told.str();
  }

  testing_support::TempDir dir_;
};

TEST_F(ProgramSettings, AMissingFileIsNoSettingsAndWhereTheWindowWillBeKept) {
  std::string said;
  const app::RunOptions options = With({"--ui", "window"}, said);
  EXPECT_EQ(said, "");
  EXPECT_EQ(options.window_kept_in, Path());
  EXPECT_EQ(options.front_end, app::FrontEnd::Window);
  EXPECT_EQ(options.front_end_options.scale, 0);
}

TEST_F(ProgramSettings, OneThatCannotBeReadIsSaidAndNeitherUsedNorWritten) {
  std::filesystem::create_directories(Path());  // a folder where the file would be
  std::string said;
  const app::RunOptions options = With({}, said);
  EXPECT_EQ(said, "ombrith: cannot read the settings in " + Path() +
                      ": it is a folder; starting without them\n");
  EXPECT_EQ(options.window_kept_in, std::nullopt);
}

TEST_F(ProgramSettings, EachBadLineIsSaidWithItsNumberAndTheRestTaken) {
  Write("# mine\nscale = 9\nmute = yes\nscale 3\nui = terminal\nui = window\n");
  std::string said;
  const app::RunOptions options = With({}, said);
  const std::string file = Path() + ":";
  EXPECT_EQ(said, "ombrith: " + file +
                      "2: scale takes a number from 1 to 8 (decimal, or hexadecimal after 0x), "
                      "not \"9\" (the line is ignored)\n"
                      "ombrith: " +
                      file +
                      "4: a line holds name = value, not \"scale 3\" (the line is ignored)\n"
                      "ombrith: " +
                      file +
                      "6: ui is given more than once: line 5 gives it first (the line is "
                      "ignored)\n");
  EXPECT_TRUE(options.front_end_options.mute);
  EXPECT_EQ(options.front_end_options.scale, 0);
  EXPECT_EQ(options.front_end, app::FrontEnd::Terminal);
  EXPECT_EQ(options.window_kept_in, Path());
}

TEST_F(ProgramSettings, IsNotReadHeadlessNorWithNoConfig) {
  // Were it read, it would be said that it cannot be.
  std::filesystem::create_directories(Path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--ui", "headless"}, std::vector<std::string>{"--keys", "q"},
        std::vector<std::string>{"--frame-out", "x.png"},
        std::vector<std::string>{"--no-config"}}) {
    std::string said;
    const app::RunOptions options = With(args, said);
    EXPECT_EQ(said, "") << args.front();
    EXPECT_EQ(options.window_kept_in, std::nullopt) << args.front();
  }
  // Nor with no home to find it in.
  std::ostringstream out, err, told;
  EXPECT_EQ(
      app::WithSettings(app::ParseCommandLine({}, out, err), std::nullopt, told).window_kept_in,
      std::nullopt);
  EXPECT_EQ(told.str(), "");
}

TEST_F(ProgramSettings, ConfigReadsAnotherFileInstead) {
  std::filesystem::create_directories(Path());
  const std::string other = dir_.File("other.conf");
  std::ofstream(other) << "ui = terminal\n";
  std::string said;
  const app::RunOptions options = With({"--config", other}, said);
  EXPECT_EQ(said, "");
  EXPECT_EQ(options.front_end, app::FrontEnd::Terminal);
  EXPECT_EQ(options.window_kept_in, other);
}

TEST_F(ProgramSettings, TheWindowIsKeptInItsTwoLinesAndNothingElseChanges) {
  // No file: one is made, with the folders above it.
  EXPECT_EQ(Kept({900, 500, false}), "");
  EXPECT_EQ(Read(), "window-size = 900x500\nfullscreen = no\n");
  // In place, every other line, blank and comment as it was; a bad line
  // left for the user to see, the good one after it changed.
  Write(
      "# Ombrith\n"
      "mute = yes   # at night\n"
      "fullscreen = perhaps\n"
      "\n"
      "window-size=  640x480 # kept\n"
      "fullscreen = no\n"
      "pace = pc");
  EXPECT_EQ(Kept({1000, 700, true}), "");
  EXPECT_EQ(Read(),
            "# Ombrith\n"
            "mute = yes   # at night\n"
            "fullscreen = perhaps\n"
            "\n"
            "window-size=  1000x700 # kept\n"
            "fullscreen = yes\n"
            "pace = pc");
  // As it is already: not written at all.
  const ino_t before = Inode();
  EXPECT_EQ(Kept({1000, 700, true}), "");
  EXPECT_EQ(Inode(), before);
  // The same size in other digits is the same size.
  Write("window-size = 0x3E8x0x2BC\nfullscreen = yes\n");
  const ino_t hex = Inode();
  EXPECT_EQ(Kept({1000, 700, true}), "");
  EXPECT_EQ(Inode(), hex);
  // One of the two changed: that one alone.
  EXPECT_EQ(Kept({1000, 700, false}), "");
  EXPECT_EQ(Read(), "window-size = 0x3E8x0x2BC\nfullscreen = no\n");
}

TEST_F(ProgramSettings, AFailureToKeepTheWindowIsSaidInOneLine) {
  // The folder the file would go in is a file.
  std::ofstream(dir_.File("config")) << "x";
  EXPECT_EQ(Kept({900, 500, false}), "ombrith: cannot keep the window's size and full screen: " +
                                         dir_.File("config") + ": Not a directory\n");
  // A file that cannot be read then is not written over.
  std::filesystem::remove(dir_.File("config"));
  std::filesystem::create_directories(Path());
  EXPECT_EQ(Kept({900, 500, false}), "ombrith: cannot keep the window's size and full screen in " +
                                         Path() + ": it is a folder\n");
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

}  // namespace
