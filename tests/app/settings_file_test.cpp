// The settings file as text and as a file: its lines split into settings,
// comments and blanks; a change that keeps every other byte; where the file
// is; a file read whatever stands at its name; a file written with its
// folders made.
#include "app/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_binary.h"

namespace {

using app::SettingLine;
using app::SettingsFile;

struct SplitCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> settings;  // name, value
  std::vector<std::pair<int, std::string>> complaints;
};

TEST(SettingsText, SplitsIntoSettingsCommentsAndBlanks) {
  const SplitCase cases[] = {
      {"", {}, {}},
      {"scale = 2\n", {{"scale", "2"}}, {}},
      {"scale=2", {{"scale", "2"}}, {}},
      {"  \tscale \t=\t 2 \r\n", {{"scale", "2"}}, {}},
      {"# a comment\n\n   \n\t# another\n", {}, {}},
      {"mute = yes # for the night\n", {{"mute", "yes"}}, {}},
      {"mute = yes#no\n", {{"mute", "yes"}}, {}},
      {"fullscreen =\n", {{"fullscreen", ""}}, {}},
      {"ui = window = terminal\n", {{"ui", "window = terminal"}}, {}},
      {"pace = pc\nscale 2\n= 3\n#x = y\n",
       {{"pace", "pc"}},
       {{2, "a line holds name = value, not \"scale 2\""},
        {3, "a setting's name is missing before the ="}}},
      {"bad\x1b[2J\n", {}, {{1, "a line holds name = value, not \"bad\\x1B[2J\""}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const app::SettingsText split = app::SplitSettings(c.text);
    std::vector<std::pair<std::string, std::string>> settings;
    for (const SettingLine& line : split.settings) {
      settings.emplace_back(line.name, line.value);
      // Where the value stands is where it is in the text.
      if (!line.value.empty()) {
        EXPECT_EQ(std::string(c.text).substr(line.value_at, line.value.size()), line.value);
      }
    }
    EXPECT_EQ(settings, c.settings);
    std::vector<std::pair<int, std::string>> complaints;
    for (const app::LineComplaint& complaint : split.complaints)
      complaints.emplace_back(complaint.number, complaint.text);
    EXPECT_EQ(complaints, c.complaints);
  }
  // Lines are counted from 1, blank ones and comments too.
  const app::SettingsText split = app::SplitSettings("# one\n\nscale = 3\nmute = no");
  ASSERT_EQ(split.settings.size(), 2u);
  EXPECT_EQ(split.settings[0].number, 3);
  EXPECT_EQ(split.settings[1].number, 4);
}

TEST(SettingsText, AChangeKeepsEveryOtherByte) {
  const std::string text =
      "# Ombrith\r\n"
      "fullscreen=no   # Alt+Enter says\r\n"
      "\n"
      "window-size =  640x480\r\n"
      "mute = yes";
  const app::SettingsText split = app::SplitSettings(text);
  ASSERT_EQ(split.settings.size(), 3u);
  const SettingLine& fullscreen = split.settings[0];
  const SettingLine& size = split.settings[1];
  // In place, the blanks, the comment and the line ends as they were.
  EXPECT_EQ(app::WithChanges(
                text, {{"window-size", "1000x700", size}, {"fullscreen", "yes", fullscreen}}),
            "# Ombrith\r\n"
            "fullscreen=yes   # Alt+Enter says\r\n"
            "\n"
            "window-size =  1000x700\r\n"
            "mute = yes");
  // A setting no line gives goes at the end, on a line of its own.
  EXPECT_EQ(app::WithChanges(text, {{"scale", "3", std::nullopt}}), text + "\nscale = 3\n");
  EXPECT_EQ(app::WithChanges(
                "", {{"fullscreen", "no", std::nullopt}, {"window-size", "9x9", std::nullopt}}),
            "fullscreen = no\nwindow-size = 9x9\n");
  EXPECT_EQ(app::WithChanges("mute = no\n", {{"fullscreen", "no", std::nullopt}}),
            "mute = no\nfullscreen = no\n");
  EXPECT_EQ(app::WithChanges(text, {}), text);
}

TEST(SettingsPath, IsTheXdgConfigFoldersElseTheHomes) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/ombrith/ombrith.conf"},
      {nullptr, "/home/u", "/home/u/.config/ombrith/ombrith.conf"},
      {"", "/home/u", "/home/u/.config/ombrith/ombrith.conf"},
      // A relative folder is none, as the XDG rules have it.
      {"conf", "/home/u", "/home/u/.config/ombrith/ombrith.conf"},
      {"/x/conf", nullptr, "/x/conf/ombrith/ombrith.conf"},
      {nullptr, nullptr, std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::SettingsPath(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

class SettingsFileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  testing_support::TempDir dir_;
};

TEST_F(SettingsFileTest, IsReadWhateverStandsAtItsName) {
  Write("ombrith.conf", "scale = 2\n");
  Write("plain", "x");
  std::filesystem::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop", Path("loop"));
  Write("large", std::string(64 * 1024 + 1, '#'));
  Write("just-small-enough", std::string(64 * 1024, '#'));
  const struct {
    const char* name;
    SettingsFile::State state;
    std::string error;
  } cases[] = {
      {"ombrith.conf", SettingsFile::State::Read, ""},
      {"just-small-enough", SettingsFile::State::Read, ""},
      {"none", SettingsFile::State::Missing, ""},
      // A name under a file that is not a folder is not there either.
      {"plain/ombrith.conf", SettingsFile::State::Missing, ""},
      {"folder", SettingsFile::State::Unreadable, "it is a folder"},
      // A FIFO no one writes to is refused at once, not waited on.
      {"fifo", SettingsFile::State::Unreadable, "it is not a regular file"},
      // One that cannot be opened, even by root.
      {"loop", SettingsFile::State::Unreadable, "Too many levels of symbolic links"},
      {"large", SettingsFile::State::Unreadable,
       "it is larger than 64 KiB, too large for a settings file"},
  };
  for (const auto& c : cases) {
    const SettingsFile file = app::ReadSettingsFile(Path(c.name));
    EXPECT_EQ(file.state, c.state) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
  }
  EXPECT_EQ(app::ReadSettingsFile(Path("ombrith.conf")).text, "scale = 2\n");
  EXPECT_EQ(app::ReadSettingsFile("/dev/null").state, SettingsFile::State::Unreadable);
}

TEST_F(SettingsFileTest, OneThatCannotBeReadSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  Write("ombrith.conf", "scale = 2\n");
  ASSERT_EQ(::chmod(Path("ombrith.conf").c_str(), 0), 0);
  const SettingsFile file = app::ReadSettingsFile(Path("ombrith.conf"));
  EXPECT_EQ(file.state, SettingsFile::State::Unreadable);
  EXPECT_EQ(file.error, "Permission denied");
}

TEST_F(SettingsFileTest, IsWrittenWholeWithTheFoldersAboveItMadeForTheUserAlone) {
  const std::string path = Path("config/ombrith/ombrith.conf");
  std::string error;
  ASSERT_TRUE(app::WriteSettingsFile(path, "fullscreen = no\n", error)) << error;
  EXPECT_EQ(testing_support::ReadFile(path), "fullscreen = no\n");
  for (const char* folder : {"config", "config/ombrith"}) {
    struct stat status {};
    ASSERT_EQ(::stat(Path(folder).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  // Again over it, and nothing else left in the folder.
  ASSERT_TRUE(app::WriteSettingsFile(path, "fullscreen = yes\n", error)) << error;
  EXPECT_EQ(testing_support::ReadFile(path), "fullscreen = yes\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("config/ombrith")),
                          std::filesystem::directory_iterator()),
            1);
  // Under a name that is a file, it cannot be.
  Write("plain", "x");
  EXPECT_FALSE(app::WriteSettingsFile(Path("plain/ombrith/ombrith.conf"), "", error));
  EXPECT_EQ(error, Path("plain") + ": Not a directory");
}

}  // namespace
