// The batch's progress line as a terminal gets it: fitted to the width,
// redrawn ten times a second at most, cleared before other lines.
#include "app/render/commands/batch_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using std::chrono::milliseconds;

// What reached the terminal, on a clock the test moves.
struct Terminal {
  std::string written;
  int width = 80;
  ProgressLine::Clock::time_point now{};
  int draws = 0;

  ProgressLine Line() {
    return ProgressLine(
        [this](const std::string& text) {
          written += text;
          if (text.find('/') != std::string::npos) ++draws;
        },
        [this] { return width; }, [this] { return now; });
  }
};

// The last line drawn, without the carriage return and the clearing after it.
std::string LastDrawn(const std::string& written) {
  const std::size_t start = written.rfind('\r');
  std::string line = written.substr(start + 1);
  const std::size_t clear = line.find("\x1b[K");
  return line.substr(0, clear);
}

TEST(ProgressLine, FitsTheTerminalAndNeverWraps) {
  for (const int width : {120, 80, 50, 40, 30, 12, 6}) {
    Terminal terminal;
    terminal.width = width;
    ProgressLine line = terminal.Line();
    terminal.now += milliseconds(2500);
    line.Show(1234, 20000, true);
    const std::string drawn = LastDrawn(terminal.written);
    SCOPED_TRACE(width);
    EXPECT_LT(static_cast<int>(drawn.size()), width) << drawn;
    // The count stays as long as it can, the rate and time next, the bar last.
    EXPECT_TRUE(width <= 11 || drawn.find("1234/20000") != std::string::npos) << drawn;
    EXPECT_TRUE(width < 30 || drawn.find(" left") != std::string::npos) << drawn;
    EXPECT_TRUE(width < 40 || drawn.find("] 1234") != std::string::npos) << drawn;
  }
}

TEST(ProgressLine, RedrawsTenTimesASecondAtMost) {
  Terminal terminal;
  ProgressLine line = terminal.Line();
  for (uint32_t done = 1; done <= 20000; ++done) {
    terminal.now += std::chrono::microseconds(50);  // 20,000 landscapes a second
    line.Show(done, 20000);
  }
  EXPECT_GE(terminal.draws, 9);
  EXPECT_LE(terminal.draws, 11);
  line.Show(20000, 20000, true);  // the last count always shows
  EXPECT_NE(LastDrawn(terminal.written).find("20000/20000"), std::string::npos);
}

TEST(ProgressLine, IsTakenOffBeforeOtherLinesAndEndsWithALineBreak) {
  Terminal terminal;
  ProgressLine line = terminal.Line();
  line.Show(1, 10, true);
  terminal.written.clear();
  line.Clear();
  EXPECT_EQ(terminal.written, "\r\x1b[K");
  line.Clear();  // nothing left to clear
  EXPECT_EQ(terminal.written, "\r\x1b[K");
  terminal.now += milliseconds(200);
  line.Show(2, 10);
  terminal.written.clear();
  line.Finish();
  EXPECT_EQ(terminal.written, "\n");
}

}  // namespace
}  // namespace app
