// The settings file as a user meets it, through the real binary with a home
// of the test's own and neither a display nor a terminal: which front end it
// asks for shows in the line saying that one cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_binary.h"

namespace {

// Starts the binary with chosen settings files and tells from its error text which of them it
// read. Write puts a file in place before Run starts the process, and both work under the
// fixture's one directory, so the user's own settings stay out of it. Since neither a window nor a
// terminal can start, the closing message gives away the front end that was picked. Most checks
// compare the whole error text, so an extra line fails them too.
const std::string NoTerminal =
    "ombrith: the terminal front end needs a terminal on standard input and output\n";
const std::string NoDisplay = "ombrith: no display to open a window on (DISPLAY is not set)\n";

class SettingsFileRun : public testing::Test {
 protected:
  // The file in $XDG_CONFIG_HOME, or in ~/.config with that unset.
  void Write(const std::string& text, bool in_home = false) const {
    // Two places for the same file, so that a test can fill both with different texts and see
    // which one wins.
    const std::string folder =
        in_home ? dir_.File("home/.config/ombrith") : dir_.File("xdg/ombrith");
    // The stream below would not make missing folders itself.
    std::filesystem::create_directories(folder);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // later Run. An earlier text is replaced.
    std::ofstream(folder + "/ombrith.conf") << text;
  }
  std::string XdgFile() const { return dir_.File("xdg/ombrith/ombrith.conf"); }

  // Sets the process's surroundings afresh on each call: HOME is given every time, while
  // XDG_CONFIG_HOME is either given or taken away, never left as inherited.
  testing_support::ProcessResult Run(const std::vector<std::string>& args,
                                     bool xdg_set = true) const {
    testing_support::SpawnOptions options;
    options.env = {"HOME=" + dir_.File("home")};
    if (xdg_set) options.env.push_back("XDG_CONFIG_HOME=" + dir_.File("xdg"));
    else options.unset.push_back("XDG_CONFIG_HOME");
    // Without these a developer's own desktop could let the window open, and the expected message
    // would not come.
    options.unset.insert(options.unset.end(), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    std::vector<std::string> argv{testing_support::OmbrithBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::Run(argv, options);
  }

  // The test framework builds a new fixture for each test, so none sees another's files.
  testing_support::TempDir dir_;
};

TEST_F(SettingsFileRun, ChoosesTheFrontEndUnderTheCommandLine) {
  Write("ui = terminal\n");
  auto r = Run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, NoTerminal);
  r = Run({"--ui", "window"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, NoDisplay);
  // With no XDG_CONFIG_HOME, the one in ~/.config.
  Write("ui = window\n", true);
  EXPECT_EQ(Run({}, false).err, NoDisplay);
  // Both files exist now, and the one in XDG_CONFIG_HOME is preferred.
  EXPECT_EQ(Run({}).err, NoTerminal);
}

TEST_F(SettingsFileRun, ABadLineIsSaidWithTheFileAndTheLineAndTheRestGoesOn) {
  Write("# mine\nui = terminal\nscale = 9\n");
  const auto r = Run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ombrith: " + XdgFile() +
                       ":3: scale takes a number from 1 to 8 (decimal, or hexadecimal after 0x), "
                       "not \"9\" (the line is ignored)\n" +
                       NoTerminal);
}

TEST_F(SettingsFileRun, AMissingFileIsNothingToSay) {
  const auto r = Run({"--ui", "terminal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, NoTerminal);
  // Looking for the settings must not make their folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("xdg")));
}

TEST_F(SettingsFileRun, OneThatCannotBeReadIsSaidAndTheProgramStartsWithout) {
  // Makes a folder at the file's own name, not just the folders above it.
  std::filesystem::create_directories(XdgFile());
  const auto r = Run({"--ui", "terminal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ombrith: cannot read the settings in " + XdgFile() +
                       ": it is a folder; starting without them\n" + NoTerminal);
}

TEST_F(SettingsFileRun, RenderHeadlessAndNoConfigReadNone) {
  Write("ui = terminal\nscale = 9\n");
  // The bad scale is the bait: had the file been read, a complaint with its name would be in the
  // error text.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"render", "--out", dir_.File("x.png")}, 0},
      {{"--ui", "headless", "--keys", "{Space}q{Space}"}, 0},
      {{"--no-config"}, 2},
  };
  for (const auto& [args, status] : cases) {
    const auto r = Run(args);
    EXPECT_EQ(r.status, status) << args.front() << ": " << r.err;
    EXPECT_EQ(r.err.find("ombrith.conf"), std::string::npos) << args.front() << ": " << r.err;
  }
  // The file's ui not read: --ui auto, with neither a display nor a terminal.
  EXPECT_EQ(Run({"--no-config"}).err,
            "ombrith: there is neither a display to open a window on nor a terminal to run in\n");
}

TEST_F(SettingsFileRun, ConfigUsesAnotherFile) {
  Write("ui = terminal\n");
  const std::string other = dir_.File("other.conf");
  std::ofstream(other) << "ui = window\nmute = loud\n";
  const auto r = Run({"--config", other});
  EXPECT_EQ(r.status, 2);
  // The two files ask for different front ends, so the missing display shows that only the named
  // one was followed.
  EXPECT_EQ(r.err, "ombrith: " + other +
                       ":2: mute takes yes or no, not \"loud\" (the line is ignored)\n" +
                       NoDisplay);
}

}  // namespace
