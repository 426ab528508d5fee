// render as a user meets it in a terminal (tmux): no picture onto the
// terminal under any name; a batch's progress shown where standard error is
// a terminal, whatever standard input is, one line at any width, and out of
// the way of statistics written to the same terminal.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/tmux_pane.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(RenderInATerminal, NoPictureOntoTheTerminalUnderAnyName) {
  const std::string ombrith = testing_support::OmbrithBinary();
  terminal_testing::TmuxPane pane(
      200, 12,
      "for name in /dev/fd/2 /dev/stderr /dev/tty; do " + ombrith +
          " render --out $name > /dev/null; echo status $?; done; echo done; sleep 60");
  ASSERT_TRUE(pane.WaitForText("done", std::chrono::seconds(30))) << pane.Text();
  EXPECT_EQ(testing_support::Occurrences(pane.Text(), "status 2"), 3) << pane.Text();
  EXPECT_EQ(testing_support::Occurrences(
                pane.Text(), "ombrith render: will not write a PNG picture to a terminal"),
            3)
      << pane.Text();
  EXPECT_EQ(pane.Text().find("PNG\r"), std::string::npos) << pane.Text();
}

TEST(BatchInATerminal, ProgressGoesWhereStandardErrorIsATerminal) {
  TempDir dir;
  const std::string ombrith = testing_support::OmbrithBinary();
  // Standard input the terminal, standard error a file: no progress, there or anywhere.
  {
    terminal_testing::TmuxPane pane(80, 10,
                                    ombrith + " render --count 3000 --stats > /dev/null 2> " +
                                        dir.File("err") + "; echo done; sleep 60");
    ASSERT_TRUE(pane.WaitForText("done", std::chrono::seconds(30))) << pane.Text();
    EXPECT_EQ(ReadFile(dir.File("err")), "");
    EXPECT_EQ(pane.Text().find("/3000"), std::string::npos) << pane.Text();
  }
  // Standard input not a terminal, standard error the terminal: progress.
  {
    terminal_testing::TmuxPane pane(
        80, 10,
        ombrith + " render --count 3000 --stats < /dev/null > /dev/null; echo done; sleep 60");
    ASSERT_TRUE(pane.WaitForText("done", std::chrono::seconds(30))) << pane.Text();
    EXPECT_NE(pane.Text().find("3000/3000"), std::string::npos) << pane.Text();
  }
}

// In a narrow terminal the line still fits: it is redrawn in place, never
// wrapped onto new lines; statistics on the same terminal start on lines of
// their own, with no piece of the bar before them.
TEST(BatchInATerminal, OneLineAtAnyWidthAndOutOfTheWayOfStatistics) {
  const std::string ombrith = testing_support::OmbrithBinary();
  for (const int width : {30, 45}) {
    SCOPED_TRACE(width);
    terminal_testing::TmuxPane pane(
        width, 20,
        ombrith + " render --count 20000 --jobs 1 --stats > /dev/null; echo done; sleep 60");
    ASSERT_TRUE(pane.WaitForText("done", std::chrono::seconds(60))) << pane.Text();
    EXPECT_EQ(testing_support::Occurrences(pane.Text(), "/20000"), 1) << pane.Text();
  }
  terminal_testing::TmuxPane same(
      100, 40, ombrith + " render --count 30 --jobs 2 --stats; echo done; sleep 60");
  ASSERT_TRUE(same.WaitForText("done", std::chrono::seconds(30))) << same.Text();
  const std::string text = same.Text();
  std::size_t lines = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find("\"seed_before\"") != std::string::npos) {
      ++lines;
      EXPECT_EQ(line.rfind("{\"seed_before\"", 0), 0u) << line;
    }
    start = end + 1;
  }
  EXPECT_GT(lines, 0u) << text;
}

}  // namespace
