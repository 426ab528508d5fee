// A settings file's lines as the command line reads its options, in the
// process itself: each value lands where the option's would, is checked by
// the option's own check and said wrong in its words, and stands under the
// command line; and the options that name the file and the window's size.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings_file.h"

namespace {

using app::CommandLine;

// Parses arguments, lays a settings file's text under the result and compares the outcome with
// what the options alone would give. Parsed comes first and expects no error text; WithFile then
// lets TakeSettings fill in what the arguments left open, and Check wraps both for the tables of
// cases. Tests that expect a refusal call ParseCommandLine themselves, because Parsed would fail
// on the error text. No file is opened here: the settings are strings handed to SplitSettings.
CommandLine Parsed(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandLine command_line = app::ParseCommandLine(args, out, err);
  EXPECT_EQ(err.str(), "");
  return command_line;
}

// The file's text under the command line's arguments; its complaints as
// "LINE: text".
CommandLine WithFile(const std::vector<std::string>& args, const std::string& text,
                     std::vector<std::string>* complaints = nullptr) {
  // The arguments have to be parsed before the settings are taken, since TakeSettings must know
  // which options were given to leave those alone.
  CommandLine command_line = Parsed(args);
  const app::SettingsText split = app::SplitSettings(text);
  // Changes command_line in place; what it returns tells which lines counted and which were
  // refused.
  const app::SettingsTaken taken = app::TakeSettings(split.settings, command_line);
  // Adds to the caller's list without emptying it, so a list used twice has to be cleared in
  // between. Complaints that SplitSettings makes about a line's form stay in split and are not
  // passed on.
  if (complaints != nullptr) {
    for (const app::LineComplaint& c : taken.complaints)
      complaints->push_back(std::to_string(c.number) + ": " + c.text);
  }
  return command_line;
}

// Returns a reference into c, so c has to outlive its use.
const hosts::FrontEndOptions& FrontEnd(const CommandLine& c) { return c.program.front_end_options; }

// One row of a table: the arguments, the settings under them and what must be true once both are
// taken.
struct Case {
  std::vector<std::string> args;
  // The text of the settings file, not its name.
  const char* file;
  std::function<bool(const CommandLine&)> holds;
};

// Expects the settings to be taken without complaint, even where the command line overrules them,
// and then asks the case's own condition.
void Check(const Case& c) {
  std::string line;
  for (const std::string& arg : c.args) line += arg + " ";
  // PrintToString shows line ends as \n, which keeps a text of several lines on one line of the
  // trace. The std::string is needed because a bare const char* would be printed with its address.
  SCOPED_TRACE(line + "under " + testing::PrintToString(std::string(c.file)));
  std::vector<std::string> complaints;
  const CommandLine taken = WithFile(c.args, c.file, &complaints);
  EXPECT_EQ(complaints, std::vector<std::string>{});
  EXPECT_TRUE(c.holds(taken));
}

TEST(SettingsLines, EveryValueLandsInItsSetting) {
  const Case cases[] = {
      {{}, "", [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Auto; }},
      {{},
       "ui = window",
       [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Window; }},
      {{},
       "ui = terminal",
       [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Terminal; }},
      {{}, "scale = 0x3", [](const CommandLine& c) { return FrontEnd(c).scale == 3; }},
      {{},
       "window-size = 1000x750",
       [](const CommandLine& c) {
         return FrontEnd(c).window_width == 1000 && FrontEnd(c).window_height == 750;
       }},
      {{},
       "fullscreen = yes\nmute = yes",
       [](const CommandLine& c) { return FrontEnd(c).fullscreen && FrontEnd(c).mute; }},
      {{"--fullscreen", "--mute"},
       "",
       [](const CommandLine& c) { return FrontEnd(c).fullscreen && FrontEnd(c).mute; }},
      {{},
       "pace = instant",
       [](const CommandLine& c) { return c.program.pace == hosts::Pace::Instant; }},
      {{},
       "terminal-charset = ascii\nterminal-graphics = sixel",
       [](const CommandLine& c) {
         return FrontEnd(c).charset == hosts::TerminalCharset::Ascii &&
                FrontEnd(c).graphics == hosts::TerminalGraphics::Sixel;
       }},
      // No line of it says anything of the rest.
      {{},
       "mute = no",
       [](const CommandLine& c) {
         // With only mute given, the rest keeps its starting values: no pace at all, a scale of 0
         // for none given, and the front end on Auto.
         return !FrontEnd(c).mute && !c.program.pace && FrontEnd(c).scale == 0 &&
                c.program.front_end == app::FrontEnd::Auto;
       }},
  };
  for (const Case& c : cases) Check(c);
}

// Each option is set against a line of the file that says something else, so a wrong order of
// precedence shows in the value.
TEST(SettingsLines, StandUnderTheCommandLine) {
  const Case cases[] = {
      {{"--ui", "window"},
       "ui = terminal",
       [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Window; }},
      {{"--pace", "instant"},
       "pace = pc",
       [](const CommandLine& c) { return c.program.pace == hosts::Pace::Instant; }},
      {{"--terminal-charset", "unicode"},
       "terminal-charset = ascii",
       [](const CommandLine& c) { return FrontEnd(c).charset == hosts::TerminalCharset::Unicode; }},
      {{"--terminal-graphics", "kitty"},
       "terminal-graphics = symbols",
       [](const CommandLine& c) { return FrontEnd(c).graphics == hosts::TerminalGraphics::Kitty; }},
      {{"--fullscreen"},
       "fullscreen = no",
       [](const CommandLine& c) { return FrontEnd(c).fullscreen; }},
      {{"--mute"}, "mute = no", [](const CommandLine& c) { return FrontEnd(c).mute; }},
      // Either size on the command line stands over both of the file's.
      {{"--scale", "3"},
       "window-size = 900x500\nscale = 2",
       [](const CommandLine& c) {
         // Scale and window size are two ways of giving one thing. If the file's 900x500 were kept
         // beside --scale 3, both would be set, a pair the command line itself refuses; so the
         // width and height must stay 0.
         return FrontEnd(c).scale == 3 && FrontEnd(c).window_width == 0 &&
                FrontEnd(c).window_height == 0;
       }},
      {{"--window-size", "800x600"},
       "scale = 2\nwindow-size = 900x500",
       [](const CommandLine& c) {
         // The same the other way round, with the file's two lines swapped as well: the file's
         // scale is dropped although it stands first.
         return FrontEnd(c).scale == 0 && FrontEnd(c).window_width == 800 &&
                FrontEnd(c).window_height == 600;
       }},
      // What the command line does not give, the file does.
      {{"--ui", "terminal", "--mute"},
       "fullscreen = yes\nscale = 2\nmute = no",
       [](const CommandLine& c) {
         // The two sources are mixed setting by setting: mute is held by the command line against
         // the file's no, while fullscreen and scale come from the file.
         return c.program.front_end == app::FrontEnd::Terminal && FrontEnd(c).fullscreen &&
                FrontEnd(c).scale == 2 && FrontEnd(c).mute;
       }},
  };
  for (const Case& c : cases) Check(c);
}

// Every value the file refuses, the command line refuses in the same words.
TEST(SettingsLines, AreRefusedInTheCommandLinesWords) {
  const std::pair<const char*, const char*> values[] = {
      {"scale", "9"},
      {"scale", "+3"},
      {"scale", ""},
      {"pace", "slow"},
      {"terminal-charset", "latin1"},
      {"terminal-graphics", "iterm"},
      {"window-size", "1280"},
      {"window-size", "0x0"},
      {"window-size", "1280x960x2"},
      {"window-size", "32768x1"},
  };
  for (const auto& [name, value] : values) {
    std::ostringstream out, err;
    // The --name=value form lets the empty value be passed in the same argument. The parsed result
    // is dropped, as only the error text matters here.
    app::ParseCommandLine({std::string("--") + name + "=" + value}, out, err);
    std::vector<std::string> complaints;
    WithFile({}, std::string(name) + " = " + value, &complaints);
    // Turns the command line's message into the file's. "ombrith: --" is 11 characters long, so
    // the text is taken from index 11, and a length of size - 12 leaves out those 11 and the final
    // newline. "ombrith: --scale takes ..." thus becomes "1: scale takes ...", the 1 being the
    // line's number.
    EXPECT_EQ(complaints,
              std::vector<std::string>{"1: " + err.str().substr(std::string("ombrith: --").size(),
                                                                err.str().size() - 12)})
        << name << " = " << value;
  }
}

TEST(SettingsLines, OfTheirOwnAreSaidWrongWithTheirLine) {
  // A text may hold several bad lines; each is answered on its own and in the order of the lines,
  // so one mistake does not hide the next. Names and values are matched by case: Yes and Scale are
  // both refused.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"fullscreen = true\nmute = 1\nmute = Yes",
       {"1: fullscreen takes yes or no, not \"true\"", "2: mute takes yes or no, not \"1\"",
        "3: mute takes yes or no, not \"Yes\""}},
      {"ui = headless",
       {"1: ui = headless is for the command line: a settings file takes auto, window or "
        "terminal"}},
      {"ui = tty", {"1: ui takes auto, window or terminal, not \"tty\""}},
      {"fulscreen = yes\n--mute = yes\nScale = 2",
       {"1: unknown setting fulscreen: did you mean fullscreen?",
        "2: unknown setting --mute: did you mean mute?",
        "3: unknown setting Scale: did you mean scale?"}},
      {"keys = gd\nseed = 7",
       {"1: keys is not a setting: a settings file holds ui, scale, window-size, fullscreen, "
        "mute, pace, terminal-charset and terminal-graphics",
        "2: seed is not a setting: a settings file holds ui, scale, window-size, fullscreen, "
        "mute, pace, terminal-charset and terminal-graphics"}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> complaints;
    const CommandLine taken = WithFile({}, text, &complaints);
    // Compares the whole list, so a complaint too many fails as well as one too few.
    EXPECT_EQ(complaints, expected) << text;
    // None of them is taken.
    EXPECT_FALSE(FrontEnd(taken).fullscreen || FrontEnd(taken).mute || FrontEnd(taken).scale != 0 ||
                 taken.program.front_end != app::FrontEnd::Auto)
        << text;
  }
}

TEST(SettingsLines, TheFirstGoodLineOfANameCounts) {
  std::vector<std::string> complaints;
  // Both values are good ones, so the second line is refused for its repeated name alone.
  CommandLine taken = WithFile({}, "scale = 2\nscale = 3\n", &complaints);
  EXPECT_EQ(FrontEnd(taken).scale, 2);
  EXPECT_EQ(complaints,
            std::vector<std::string>{"2: scale is given more than once: line 1 gives it first"});
  // A bad line counts for nothing.
  complaints.clear();
  // Calls TakeSettings directly, because WithFile does not hand back the record of which lines
  // counted.
  CommandLine command_line = Parsed({});
  const app::SettingsTaken counted = app::TakeSettings(
      app::SplitSettings("scale = 9\n# x\nscale = 3\nmute = no\n").settings, command_line);
  // The 9 is out of range and so does not use up the name: the later scale = 3 is taken, and is
  // not called a repeat.
  EXPECT_EQ(FrontEnd(command_line).scale, 3);
  ASSERT_EQ(counted.complaints.size(), 1u);
  EXPECT_EQ(counted.complaints[0].number, 1);
  // Asserted rather than expected, since at() below would throw if the name were missing.
  ASSERT_EQ(counted.counted.count("scale"), 1u);
  EXPECT_EQ(counted.counted.at("scale").number, 3);
  EXPECT_EQ(counted.counted.at("mute").number, 4);
  // A line the command line stands over still counts, and is checked.
  command_line = Parsed({"--scale", "4"});
  const app::SettingsTaken under = app::TakeSettings(
      app::SplitSettings("scale = 2\nfullscreen = maybe\n").settings, command_line);
  // The command line's 4 stays although the file's 2 is a good value.
  EXPECT_EQ(FrontEnd(command_line).scale, 4);
  EXPECT_EQ(under.counted.count("scale"), 1u);
  ASSERT_EQ(under.complaints.size(), 1u);
  EXPECT_EQ(under.complaints[0].number, 2);
}

TEST(WindowSizeOption, TakesWidthByHeightInTheCommandLinesNumbers) {
  // The x between the sizes has to be told from the x of a hexadecimal prefix: 0x500x0x3C0 reads
  // as 0x500 by 0x3C0, which is 1280 by 960. A leading zero alone does not mean octal, so 010 is
  // 10, and a capital X serves in both places.
  const std::tuple<const char*, int, int> good[] = {
      {"1280x960", 1280, 960},    {"1x1", 1, 1},        {"32767x32767", 32767, 32767},
      {"0x500x0x3C0", 1280, 960}, {"0X10X010", 16, 10}, {"640X480", 640, 480},
  };
  for (const auto& [text, width, height] : good) {
    const CommandLine c = Parsed({"--window-size", text});
    EXPECT_EQ(FrontEnd(c).window_width, width) << text;
    EXPECT_EQ(FrontEnd(c).window_height, height) << text;
  }
  // 0x0 and 0x1 are refused whichever way they are read: as a width of zero, or as one hexadecimal
  // number with no height after it. Signs, blanks, exponents and a third size are refused too, and
  // 32768 is one past the largest.
  for (const char* bad : {"0x0", "0x1", "1x0", "32768x1", "x5", "5x", "5", "+5x5", "5 x5", "5x5 ",
                          "5x5x5", "0x", "-1x5", "1e3x5"}) {
    std::ostringstream out, err;
    const CommandLine c = app::ParseCommandLine({"--window-size", bad}, out, err);
    EXPECT_EQ(c.status, 2) << bad;
    // The value is quoted back exactly as given, blanks included.
    EXPECT_EQ(err.str(),
              "ombrith: --window-size takes a size WIDTHxHEIGHT in points, each a number from 1 to "
              "32767 (decimal, or hexadecimal after 0x), not \"" +
                  std::string(bad) + "\"\n");
  }
}

TEST(SettingsOptions, ThatCannotGoTogetherAreRefused) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--scale", "2", "--window-size", "800x600"},
       "ombrith: --scale and --window-size both give the window's size: give one of them\n"},
      {{"--config", "a.conf", "--no-config"},
       "ombrith: --config names a settings file and --no-config asks for none: give one of "
       "them\n"},
      {{"--ui", "headless", "--config", "a.conf"},
       "ombrith: --config is for the window and the terminal: --ui headless reads no settings\n"},
      {{"--config", "-"}, "ombrith: --config takes a settings file's name, not \"-\"\n"},
      {{"--config", ""}, "ombrith: --config takes a settings file's name, not \"\"\n"},
      {{"--no-config=yes"}, "ombrith: --no-config takes no value\n"},
  };
  for (const auto& [args, line] : cases) {
    std::ostringstream out, err;
    const CommandLine c = app::ParseCommandLine(args, out, err);
    // Done leaves nothing to run; the status is then what the program ends with.
    EXPECT_EQ(c.command, CommandLine::Command::Done) << line;
    EXPECT_EQ(c.status, 2) << line;
    EXPECT_EQ(err.str(), line);
  }
  const CommandLine c = Parsed({"--config", "a.conf", "--ui", "terminal"});
  EXPECT_EQ(c.program.config, "a.conf");
  // Headless refuses --config but accepts --no-config, which asks for nothing it would not do
  // anyway.
  EXPECT_TRUE(Parsed({"--no-config", "--ui", "headless"}).program.no_config);
}

}  // namespace
