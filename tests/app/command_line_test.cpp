// The command line as a user meets it, through the real binary: what each
// bad argument gets told, the numbers it takes, the help.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::RunOmbrith;

// One refused command line and the exact message it must draw. The arguments leave out the
// program's name, and the line leaves out its final line break, which the test adds before
// comparing.
struct BadArguments {
  std::vector<std::string> args;
  std::string line;  // all that goes to standard error
};

// gtest names a failing case by its arguments, not by its bytes.
void PrintTo(const BadArguments& c, std::ostream* out) {
  // Quotes around each argument make an empty one or a stray space visible: the arguments --scale
  // and " 2" print as "--scale" " 2".
  for (const std::string& arg : c.args) *out << " \"" << arg << "\"";
}

// Shared ending of the messages about numbers. It has to stay above BadCases: both are built at
// start-up in the order they are defined in this file, and the table's strings are joined from
// this one. Being a std::string, it also lets the literals on either side be joined with +.
const std::string Number = " (decimal, or hexadecimal after 0x)";

// Several numbers sit just past a limit: 0x100001 is 1048577, one above the largest --free-memory,
// and 4294967296 is one above 32 bits. 18446744073709551617 is 2^64 + 1, which a 64-bit reader
// that wrapped would take as 1, a value in range. "010" is refused for --scale because it means
// ten; read as octal it would be 8 and pass. The message starts with "ombrith render" when the
// render command is the one complaining, otherwise with "ombrith". A case's position becomes part
// of its test name, so inserting one renames those after it.
const BadArguments BadCases[] = {
    // Numbers: decimal or 0x-hex digits, nothing else, and in range.
    {{"--scale", "+3"}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \"+3\""},
    {{"--scale", " 2"}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \" 2\""},
    {{"--scale", "2 "}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \"2 \""},
    {{"--scale", "010"}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \"010\""},
    {{"--scale", "0x"}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \"0x\""},
    {{"--scale", "0"}, "ombrith: --scale takes a number from 1 to 8" + Number + ", not \"0\""},
    {{"--free-memory", "-1"},
     "ombrith: --free-memory takes a number from 0 to 1048576" + Number + ", not \"-1\""},
    {{"--free-memory", "0x100001"},
     "ombrith: --free-memory takes a number from 0 to 1048576" + Number + ", not \"0x100001\""},
    {{"--free-memory", "18446744073709551617"},
     "ombrith: --free-memory takes a number from 0 to 1048576" + Number +
         ", not \"18446744073709551617\""},
    {{"render", "--seed", "+1"},
     "ombrith render: --seed takes a 32-bit number" + Number + ", not \"+1\""},
    {{"render", "--seed", "0x1_0"},
     "ombrith render: --seed takes a 32-bit number" + Number + ", not \"0x1_0\""},
    {{"render", "--seed", "4294967296"},
     "ombrith render: --seed takes a 32-bit number" + Number + ", not \"4294967296\""},
    {{"render", "--generations", "1e3"},
     "ombrith render: --generations takes a 32-bit number" + Number + ", not \"1e3\""},
    {{"render", "--scale", "9", "--out", "x.png"},
     "ombrith render: --scale takes a number from 1 to 8" + Number + ", not \"9\""},
    // An empty value is a bad value, not the next argument.
    {{"render", "--seed=", "--out", "o.png"},
     "ombrith render: --seed takes a 32-bit number" + Number + ", not \"\""},
    {{"render", "--out", ""},
     "ombrith render: --out takes a name for a PNG file (ending in .png, or with no extension), or "
     "- for standard output, "
     "not \"\""},
    {{"--ui", "headless", "--screen-out", ""}, "ombrith: --screen-out takes a file name, not \"\""},
    {{"--pace", "slow"}, "ombrith: --pace takes pc or instant, not \"slow\""},
    // The time of day: fields of digits.
    {{"--clock", "-0:00:00"},
     "ombrith: --clock takes a time of day H:MM:SS or HH:MM:SS, with .hh for hundredths if wanted, "
     "not \"-0:00:00\""},
    {{"--clock", "1:+5:00"},
     "ombrith: --clock takes a time of day H:MM:SS or HH:MM:SS, with .hh for hundredths if wanted, "
     "not \"1:+5:00\""},
    {{"--clock", "12:00:00.5"},
     "ombrith: --clock takes a time of day H:MM:SS or HH:MM:SS, with .hh for hundredths if wanted, "
     "not \"12:00:00.5\""},
    // Names from a fixed set.
    {{"--ui", "tty"}, "ombrith: --ui takes auto, window, terminal or headless, not \"tty\""},
    {{"--terminal-charset", "latin1"},
     "ombrith: --terminal-charset takes unicode or ascii, not \"latin1\""},
    {{"--terminal-graphics", "iterm"},
     "ombrith: --terminal-graphics takes auto, symbols, sixel or kitty, not \"iterm\""},
    {{"--machine", "ega"}, "ombrith: --machine takes vga or cga, not \"ega\""},
    {{"--fpu", "486"}, "ombrith: --fpu takes none, 8087, 287 or 387, not \"486\""},
    {{"render", "--roughness", "Rough"},
     "ombrith render: --roughness takes smooth, normal or rough, not \"Rough\""},
    {{"render", "--view", "rotate"}, "ombrith render: --view takes flip or invert, not \"rotate\""},
    {{"render", "--edges", "grey"},
     "ombrith render: --edges takes none, black or smart, not \"grey\""},
    {{"render", "--heightmap", "map.txt"},
     "ombrith render: --heightmap takes a file name ending in .csv, .png, .pgm, .r16 or .json, not "
     "\"map.txt\""},
    // Values missing, repeated, or given to a flag.
    {{"--ui"}, "ombrith: --ui takes auto, window, terminal or headless, and none is given"},
    {{"--ui", "headless", "--ui", "window"},
     "ombrith: --ui is given more than once; it takes one value"},
    {{"--mute=no"}, "ombrith: --mute takes no value"},
    // Words the program does not know, with the one meant where it is plain.
    {{"rendr", "--out", "x.png"}, "ombrith: unexpected argument \"rendr\": did you mean render?"},
    {{"render", "render"},
     "ombrith render: unexpected argument \"render\" (see ombrith render --help)"},
    {{"landscape"}, "ombrith: unexpected argument \"landscape\" (see ombrith --help)"},
    {{"--fulscreen"}, "ombrith: unknown option --fulscreen: did you mean --fullscreen?"},
    {{"render", "--rougness", "rough"},
     "ombrith render: unknown option --rougness: did you mean --roughness?"},
    {{"--frobnicate"}, "ombrith: unknown option --frobnicate (see ombrith --help)"},
    {{"--seed", "1"}, "ombrith: --seed is an option of ombrith render"},
    {{"render", "--ui", "headless"}, "ombrith render: --ui is an option of ombrith, not of render"},
};

// Needs no set-up of its own; it exists to carry the parameter, one entry of BadCases for each
// test.
class BadArgument : public testing::TestWithParam<BadArguments> {};

// Runs the real binary and compares the whole of both streams, so an extra usage hint, a second
// line or anything on standard output fails the case, as does any status but 2.
TEST_P(BadArgument, GetsOneLineAndStatusTwo) {
  const auto r = RunOmbrith(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, GetParam().line + "\n");
  EXPECT_EQ(r.out, "");
}

// The case's number, then the letters and digits of its arguments.
std::string CaseName(const testing::TestParamInfo<BadArguments>& info) {
  // The index keeps names unique, which gtest requires: the cases " 2" and "2 " both reduce to
  // scale_2, and become 1_scale_2 and 2_scale_2.
  std::string name = std::to_string(info.index);
  for (const std::string& arg : info.param.args) {
    std::string word;
    for (const char c : arg) {
      // gtest takes only letters, digits and underscores in a test name, so dashes, dots and
      // spaces are dropped. The cast is needed because isalnum is undefined for negative char
      // values.
      if (std::isalnum(static_cast<unsigned char>(c))) word += c;
    }
    // An argument with no letter or digit, such as the empty value of --out, adds nothing, not
    // even its underscore.
    if (!word.empty()) name += "_" + word;
  }
  return name;
}

// CaseName as the last argument replaces gtest's default of naming the cases by bare index.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadArgument, testing::ValuesIn(BadCases), CaseName);

// The same grammar where a number is good: leading zeros are decimal, 0x is
// hexadecimal in either case, the largest value is taken.
TEST(CommandLineNumbers, AreDecimalOrHexadecimal) {
  // The seed as typed, and how the statistics must print it: 0x and eight capital hex digits,
  // whatever form it was given in. "010" must come out as 0x0000000A, ten, where an octal reading
  // would give 0x00000008.
  const struct {
    const char* seed;
    const char* before;
  } cases[] = {
      {"010", "0x0000000A"},        {"0x10", "0x00000010"},       {"0XfF", "0x000000FF"},
      {"4294967295", "0xFFFFFFFF"}, {"0xFFFFFFFF", "0xFFFFFFFF"}, {"0", "0x00000000"},
  };
  for (const auto& c : cases) {
    const auto r = RunOmbrith({"render", "--generations", "0", "--stats", "--seed", c.seed});
    EXPECT_EQ(r.status, 0) << c.seed << ": " << r.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test:
    // seed_before has to be the first key of the output, and the text after it is left unchecked.
    EXPECT_EQ(r.out.rfind(std::string("{\"seed_before\": \"") + c.before + "\"", 0), 0u)
        << c.seed << ": " << r.out;
  }
  // And where a clock fits: hours of one digit, hundredths left off.
  for (const char* clock : {"9:05:00", "23:59:59.99", "00:00:00.00"}) {
    const auto r = RunOmbrith({"--ui", "headless", "--clock", clock});
    // A refused clock ends with status 2, as in the bad cases above, so 3 shows that the value got
    // past the parser.
    EXPECT_EQ(r.status, 3) << clock << ": " << r.err;
  }
}

// Runs both help texts through the width and wording checks, then looks for the values of each
// command's options in its own text.
TEST(CommandLineHelp, FitsInEightyColumnsAndNamesTheValues) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"render", "--help"}}) {
    const auto help = RunOmbrith(args);
    EXPECT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    // getline drops the line break, so exactly 80 characters pass. The size is in bytes, so a
    // character outside ASCII would count more than once.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // Bare type words must not stand where an option's values belong; the lists below give the
    // wording wanted instead, such as N, FILE or 1..8. The search is case-sensitive and covers the
    // whole text, so neither word may appear in a description either.
    EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("UINT"), std::string::npos) << help.out;
  }
  const auto help = RunOmbrith({"--help"});
  // The short form must give the same text to the byte, for the program and for render alike.
  EXPECT_EQ(RunOmbrith({"-h"}).out, help.out);
  EXPECT_EQ(RunOmbrith({"render", "-h"}).out, RunOmbrith({"render", "--help"}).out);
  for (const char* shown :
       {"--ui auto|window|terminal|headless", "--scale 1..8", "--terminal-charset unicode|ascii",
        "--pace pc|instant", "--terminal-graphics auto|symbols|sixel|kitty", "--machine vga|cga",
        "--fpu none|8087|287|387", "--clock HH:MM:SS.hh", "--free-memory BYTES", "--keys SCRIPT",
        "--screen-out FILE"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  const auto render = RunOmbrith({"render", "--help"});
  for (const char* shown : {"--seed N", "--roughness smooth|normal|rough", "--view flip|invert",
                            "--edges none|black|smart", "--scale 1..8", "--out FILE",
                            "--heightmap FILE", "--generations N"}) {
    EXPECT_NE(render.out.find(shown), std::string::npos) << shown;
  }
}

// What each option sets, by name or number, in the process itself.
TEST(CommandLineSettings, EveryValueLandsInItsSetting) {
  using app::CommandLine;
  // A command line and a test of what it parsed to. A failing holds reports only the arguments,
  // not which of its conditions broke.
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const CommandLine&)> holds;
  };
  const Case cases[] = {
      {{},
       [](const CommandLine& c) {
         // With no arguments the mouse is on, which gives --no-mouse below something to change.
         return c.program.front_end == app::FrontEnd::Auto && c.program.machine.mouse;
       }},
      {{"--ui", "headless"},
       [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Headless; }},
      {{"--ui=terminal"},
       [](const CommandLine& c) { return c.program.front_end == app::FrontEnd::Terminal; }},
      {{"--terminal-charset", "ascii"},
       [](const CommandLine& c) {
         return c.program.front_end_options.charset == hosts::TerminalCharset::Ascii;
       }},
      {{"--terminal-graphics", "sixel"},
       [](const CommandLine& c) {
         return c.program.front_end_options.graphics == hosts::TerminalGraphics::Sixel;
       }},
      {{"--scale", "0x3", "--fullscreen", "--mute"},
       [](const CommandLine& c) {
         // 0x3 shows that hexadecimal is taken by a ranged number too, not just by the seed.
         const auto& f = c.program.front_end_options;
         return f.scale == 3 && f.fullscreen && f.mute;
       }},
      {{"--machine", "cga", "--fpu", "287", "--no-mouse", "--free-memory", "64000"},
       [](const CommandLine& c) {
         const auto& m = c.program.machine;
         // The coprocessor is kept as a number: 287 becomes 2, its place in none, 8087, 287, 387
         // counted from zero, and none becomes 0 in the next case.
         return m.adapter == platform::Adapter::Cga && m.coprocessor == 2 && !m.mouse &&
                m.free_memory == 64000;
       }},
      {{"--fpu", "none"}, [](const CommandLine& c) { return c.program.machine.coprocessor == 0; }},
      {{"--clock", "7:08:09.10"},
       [](const CommandLine& c) {
         const auto& t = c.program.machine.fixed_clock;
         // The clock is optional, so t is tested before its fields are read. The 08 and 09 must be
         // read as decimal; neither is a valid octal number.
         return t && t->hours == 7 && t->minutes == 8 && t->seconds == 9 && t->hundredths == 10;
       }},
      {{"render", "--seed", "0xBEEF", "--roughness", "smooth", "--view", "invert", "--view", "flip",
        "--edges", "none"},
       [](const CommandLine& c) {
         const auto& r = c.render.settings;
         // Repeated --view options add up in the order typed, invert before flip, where a repeated
         // --ui is an error. The given flags record what was typed, so generations_given must stay
         // false here.
         return c.command == CommandLine::Command::Render && r.seed == 0xBEEF &&
                r.roughness == app::Roughness::Smooth &&
                r.views ==
                    std::vector<app::ViewChange>{app::ViewChange::Invert, app::ViewChange::Flip} &&
                r.edges == app::Edges::None && c.render.seed_given && c.render.roughness_given &&
                c.render.views_given && c.render.edges_given && !c.render.generations_given;
       }},
      {{"render", "--out", "-", "--scale", "8", "--aspect", "--heightmap", "h.R16", "--generations",
        "0"},
       [](const CommandLine& c) {
         const auto& r = c.render;
         // A typed 0 must still set generations_given, so that it can be told from no option at
         // all. The capital extension in h.R16 is accepted and the name kept as typed.
         return r.out == "-" && r.scale == 8 && r.aspect &&
                r.heightmaps == std::vector<std::string>{"h.R16"} && r.settings.generations == 0 &&
                r.generations_given && !r.seed_given;
       }},
      {{"render", "--heightmap", "h.csv", "--heightmap", "h.JSON", "--mesh", "m.glb", "--spacing",
        "2.5", "--height-scale", "0.25", "--count", "7", "--jobs", "3", "--from", "p.png"},
       [](const CommandLine& c) {
         const auto& r = c.render;
         // Comparing with == is exact here, since 2.5 and 0.25 have exact binary forms; a value
         // such as 0.1 would be a less certain choice. Both height maps are kept, in order.
         return r.heightmaps == std::vector<std::string>{"h.csv", "h.JSON"} && r.mesh == "m.glb" &&
                r.spacing == 2.5 && r.height_scale == 0.25 && r.count == 7 && r.jobs == 3 &&
                r.from == "p.png";
       }},
  };
  for (const Case& c : cases) {
    // Parsing in the process, not through the binary, is what lets the settings be looked at; the
    // streams catch what would have been printed.
    std::ostringstream out, err;
    const CommandLine parsed = app::ParseCommandLine(c.args, out, err);
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    EXPECT_EQ(err.str(), "") << line;
    // Checked for every case because few of the holds functions look at the command themselves.
    EXPECT_NE(parsed.command, CommandLine::Command::Done) << line;
    EXPECT_TRUE(c.holds(parsed)) << line;
  }
}

// What a shell's completion is made from: every option of both commands,
// with the values it takes.
TEST(CommandLineCompletion, ListsEveryOptionWithItsValues) {
  // Each record is one line of tab-separated fields: for an option, the word option, its command,
  // its name and its values. A flag keeps the last tab with nothing after it.
  const auto r = RunOmbrith({"--completion-data"});
  EXPECT_EQ(r.status, 0);
  for (const char* line :
       {"command\tombrith\trender\n", "option\tombrith\t--ui\tauto|window|terminal|headless\n",
        "option\tombrith\t--mute\t\n", "option\tombrith\t--frame-out\tFILE\n",
        "option\tombrith render\t--roughness\tsmooth|normal|rough\n",
        "option\tombrith render\t--seed\tN\n", "option\tombrith render\t--stats\t\n"}) {
    // The line break in the text searched for pins the end of the record, so --mute would fail if
    // it listed a value, or --ui if it listed one more.
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  // Hidden from the help itself.
  EXPECT_EQ(RunOmbrith({"--help"}).out.find("completion"), std::string::npos);
}

// What the user typed is quoted in an error with its control characters as
// escapes: a line break in an argument must not make the error two lines, nor
// an escape sequence reach the terminal.
TEST(CommandLineErrors, ControlCharactersAreEscapedInThem) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"ren\nder"}, "ombrith: unexpected argument \"ren\\x0Ader\""},
      {{"-\n\n"}, "ombrith: unknown option -\\x0A\\x0A"},
      {{"render", "--seed", "1\x1b[2J"}, "--seed takes"},
      {{"render", "--view", "\"\\\x7f"}, "not \"\\\"\\\\\\x7F\""},
  };
  for (const auto& [args, says] : cases) {
    std::ostringstream out, err;
    const app::CommandLine parsed = app::ParseCommandLine(args, out, err);
    EXPECT_EQ(parsed.status, 2);
    const std::string line = err.str();
    EXPECT_NE(line.find(says), std::string::npos) << line;
    // The first line break must be the last character, so there is exactly one. On empty output
    // both sides would be npos and agree; the search for the expected text above is what fails
    // then.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    // 7F is a control character too, though it lies above the printable ASCII range rather than
    // below it, so a test for bytes under 0x20 would miss it.
    EXPECT_EQ(line.find('\x7f'), std::string::npos) << line;
  }
}

}  // namespace
