// --keys-file as a user meets it through the binary: scripts longer than an
// argument can hold, from a file or standard input, written over lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exit_status.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::RunOmbrithWithInput;
using testing_support::TempDir;

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class KeysFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& contents) {
    std::ofstream(dir.File(name), std::ios::binary) << contents;
    return dir.File(name);
  }
  TempDir dir;
};

// Longer than the 131,072 bytes Linux lets one argument have: every wait in
// it passes before the last keys quit.
TEST_F(KeysFileTest, AScriptLongerThanAnArgumentRunsToItsEnd) {
  std::string script = "{Space}";
  while (script.size() < 200'000) script += "{Wait 1}";
  script += "q{Space}";
  const auto from_file = RunOmbrith({"--ui", "headless", "--keys-file", Write("keys", script)});
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_file.err, "");
  const auto from_input = RunOmbrithWithInput({"--ui", "headless", "--keys-file", "-"}, script);
  EXPECT_EQ(from_input.status, 0) << from_input.err;
}

// Written over lines (with either line end), a script means what it means in
// one argument: the screens at the end are the same.
TEST_F(KeysFileTest, LineBreaksAreNotKeys) {
  const auto typed = RunOmbrith(
      {"--ui", "headless", "--keys", "{Space}gd{Esc}v", "--screen-out", dir.File("typed")});
  ASSERT_EQ(typed.status, platform::ExitScriptUsedUp) << typed.err;
  for (const char* lines :
       {"{Space}\ngd\n{Esc}v\n", "{Space}\r\ngd\r\n{Esc}\r\nv", "\n\n{Space}gd{Esc}v"}) {
    SCOPED_TRACE(lines);
    const auto r = RunOmbrith(
        {"--ui", "headless", "--keys-file", Write("keys", lines), "--screen-out", dir.File("s")});
    EXPECT_EQ(r.status, platform::ExitScriptUsedUp) << r.err;
    EXPECT_EQ(ReadFile(dir.File("s")), ReadFile(dir.File("typed")));
  }
}

TEST_F(KeysFileTest, ErrorsAreOneLineNamingTheFile) {
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::string bad = Write("bad", "{Space}\ng\xff");
  const std::string broken = Write("broken", "{Wait\n5}");
  const Case cases[] = {
      {{"--ui", "headless", "--keys-file", dir.File("none")},
       platform::ExitIoError,
       "ombrith: cannot read the key script from " + dir.File("none") +
           ": No such file or directory\n"},
      {{"--ui", "headless", "--keys-file", dir.File("folder")},
       platform::ExitIoError,
       "ombrith: cannot read the key script from " + dir.File("folder") + ": Is a directory\n"},
      {{"--ui", "headless", "--keys-file", bad},
       platform::ExitUsage,
       "ombrith: " + bad + ": key script: not valid UTF-8 at byte 10\n"},
      {{"--ui", "headless", "--keys-file", broken},
       platform::ExitUsage,
       "ombrith: " + broken + ": key script: a line break inside braces at byte 6\n"},
      {{"--ui", "headless", "--keys", "q", "--keys-file", bad},
       platform::ExitUsage,
       "ombrith: --keys and --keys-file both give the key script: give one of them\n"},
      {{"--keys-file", bad},
       platform::ExitUsage,
       "ombrith: --keys, --keys-file, --screen-out and --frame-out work with --ui headless only\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto r = RunOmbrith(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.says);
    EXPECT_EQ(Lines(r.err), 1);
    EXPECT_EQ(r.out, "");
  }
  // A bad script from standard input says so.
  const auto piped = RunOmbrithWithInput({"--ui", "headless", "--keys-file", "-"}, "{Entr}");
  EXPECT_EQ(piped.status, platform::ExitUsage);
  EXPECT_EQ(piped.err, "ombrith: standard input: key script: unknown key name {Entr}\n");
}

}  // namespace
