// The program's start-up as a user meets it, through the real binary.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// Starts the binary with a machine, memory size or arguments it must refuse, and checks the
// status, the error text and the screen it saves. Lines cuts a saved screen into rows so that
// single rows can be compared; a final newline adds no empty row, so "a\nb\n" gives two. Refusals
// by the machine end with status 1 and usage errors with status 2.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    // With no newline left, end is npos and the count is larger than what remains; substr then
    // stops at the end of the text.
    lines.push_back(text.substr(start, end - start));
    // Has to leave here: npos + 1 wraps to 0 and would start over from the first line.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(Startup, RefusesAnAdapterWithoutTheGraphicsMode) {
  TempDir dir;
  const auto r =
      RunOmbrith({"--ui", "headless", "--machine", "cga", "--screen-out", dir.File("screen")});
  EXPECT_EQ(r.status, 1);
  const auto screen = Lines(ReadFile(dir.File("screen")));
  // Asserted before the rows are indexed.
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], std::string(80, ' '));
  // The message is 39 characters long, and blanks fill its row to 80.
  EXPECT_EQ(screen[1], "Requires 320x200x256 Color \"MCGA\" mode." + std::string(80 - 39, ' '));
  // The user sees the message after the program has gone.
  EXPECT_EQ(r.err, "\nRequires 320x200x256 Color \"MCGA\" mode.\n");
}

TEST(Startup, RefusesTooLittleMemoryAndTakesExactlyEnough) {
  TempDir dir;
  const auto short_of_one = RunOmbrith(
      {"--ui", "headless", "--free-memory", "63999", "--screen-out", dir.File("screen")});
  EXPECT_EQ(short_of_one.status, 1);
  const auto screen = Lines(ReadFile(dir.File("screen")));
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], std::string(80, ' '));
  // Compares the 30 characters of the message and one blank after it; the rest of the row is left
  // open.
  EXPECT_EQ(screen[1].substr(0, 31), "Not enough memory for OMBRITH. ");
  EXPECT_EQ(short_of_one.err, "\nNot enough memory for OMBRITH.\n");

  const auto enough = RunOmbrith({"--ui", "headless", "--free-memory", "64000"});
  // One more than the refused 63999 is enough. The status is not pinned down, only that it is not
  // the refusal's.
  EXPECT_NE(enough.status, 1);
  EXPECT_EQ(enough.err.find("Not enough memory"), std::string::npos);
}

TEST(Startup, UsageErrorsAreOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--ui", "headless", "--keys", "{Nope}"},
      {"--fpu", "486"},
      {"--clock", "24:00:00.00"},
      {"--machine", "ega"},
      {"--free-memory", "lots"},
      {"--keys", "q"},  // a script needs the headless front end
      {"--frobnicate"},
  };
  for (const auto& args : bad) {
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 2) << args[0];
    // Counts newlines, so a message without its line end would fail as well.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrith: ", 0), 0u) << r.err;
  }
}

TEST(Startup, HelpAndVersion) {
  const auto help = RunOmbrith({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--ui", "--keys", "--screen-out", "--machine", "--free-memory",
                             "--no-mouse", "--fpu", "--clock"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const auto version = RunOmbrith({"--version"});
  EXPECT_EQ(version.status, 0);
  // Checks how the line begins and leaves the version itself open, so a new one does not break
  // this.
  EXPECT_EQ(version.out.rfind("ombrith ", 0), 0u);
}

TEST(Startup, AnUnwritableScreenFileIsAnIoError) {
  const auto r = RunOmbrith({"--ui", "headless", "--screen-out", "/nonexistent-dir/screen.txt"});
  EXPECT_EQ(r.status, 1);
  // The message has to name the path that could not be written.
  EXPECT_NE(r.err.find("/nonexistent-dir/screen.txt"), std::string::npos);
}

}  // namespace
