/*
 * Draws text screens through real ncurses and checks the bytes that reach the far end of a
 * pseudo-terminal. A test opens a terminal type, fills the shared screen buffer, draws, and
 * searches the escape sequences that come back. Open has to come before any drawing, and each read
 * drains the pipe, so a check sees just what the latest draw sent. Two further tests need no
 * terminal: one for the row dropped on a 24-row screen, one for the width of the characters.
 */
#include "hosts/terminal/text_view.h"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>

#include "output/cp437.h"
#include "platform/bios.h"
#include "support/run_binary.h"

namespace {

// ncurses on a pseudo-terminal of 80 x 25 whose far end we read, so that we
// see what the terminal would be sent.
class TextViewTest : public ::testing::Test {
 protected:
  // The locale is set before newterm because ncurses takes its character encoding from it; without
  // UTF-8 the box and shade characters could not be sent. A failed ASSERT here leaves Open but not
  // the calling test.
  void Open(const char* term, bool ascii = false) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The order is rows, columns, then the pixel sizes, which stay zero.
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    // Both streams get their own duplicate of the descriptor, so fclose in TearDown does not close
    // slave_ a second time.
    out_ = ::fdopen(::dup(slave_), "w");
    in_ = ::fdopen(::dup(slave_), "r");
    screen_ = ::newterm(term, out_, in_);
    ASSERT_NE(screen_, nullptr);
    ::set_term(screen_);
    view_ = std::make_unique<hosts::TextView>(ascii);
    // Throws away what ncurses sent while starting, so that the first Draw returns its own output
    // alone.
    Sent();
  }
  // Goes in reverse of Open: the view while its screen still exists, then the screen, then the
  // streams it writes to. The null and -1 defaults let this run after an Open that stopped
  // halfway.
  void TearDown() override {
    view_.reset();
    if (screen_ != nullptr) {
      ::endwin();
      ::delscreen(screen_);
    }
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  // What was sent since the last call.
  std::string Sent() {
    std::string bytes;
    char buffer[65536];
    pollfd p{master_, POLLIN, 0};
    // Output counts as finished after 20 ms of silence, so an empty string means nothing arrived
    // in that time. The break on n <= 0 keeps a closed far end from looping forever.
    while (::poll(&p, 1, 20) > 0) {
      const ssize_t n = ::read(master_, buffer, sizeof(buffer));
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  std::string Draw() {
    view_->Draw(screen, 25);
    return Sent();
  }
  void Fill(uint8_t character, uint8_t attribute) {
    for (std::size_t i = 0; i < screen.text.size(); i += 2) {
      screen.text[i] = character;
      screen.text[i + 1] = attribute;
    }
  }
  // Cells are pairs of character and attribute, row by row: column 40 of row 12 starts at byte (12
  // * 80 + 40) * 2 = 2000. Nothing is sent until the next Draw.
  void Put(int column, int row, uint8_t character, uint8_t attribute) {
    const auto at = static_cast<std::size_t>((row * 80 + column) * 2);
    screen.text[at] = character;
    screen.text[at + 1] = attribute;
  }

  output::ScreenState screen;
  std::unique_ptr<hosts::TextView> view_;
  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

bool Has(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

TEST_F(TextViewTest, OnlyTheCellsThatChangedAreSent) {
  Open("xterm-256color");
  // Hidden, so that showing and placing the cursor does not mix with the cell output being
  // measured.
  screen.cursor.shape = platform::NormalCursorShape | platform::CursorHiddenBit;
  Fill(176, 0x31);
  const std::string first = Draw();
  EXPECT_GT(first.size(), 2000u * 3);  // every cell, each a three-byte character
  EXPECT_EQ(Draw(), "");

  Put(40, 12, 'X', 0x31);
  const std::string one = Draw();
  EXPECT_TRUE(Has(one, "X"));
  // Room for a cursor move, colours and one character, but far less than a row of 80 cells at
  // three bytes each.
  EXPECT_LT(one.size(), 40u) << testing::PrintToString(one);

  // The screen has not changed, so the clear and the full resend come from Invalidate alone.
  view_->Invalidate();
  const std::string again = Draw();
  EXPECT_TRUE(Has(again, "\x1b[2J"));
  EXPECT_GT(again.size(), 2000u * 3);
}

TEST_F(TextViewTest, CharactersAndColoursOnA256ColourTerminal) {
  Open("xterm-256color");
  screen.cursor.shape = platform::CursorHiddenBit;
  Fill(' ', 0x07);
  Put(0, 0, 201, 0x1E);  // yellow on blue
  Put(1, 0, 1, 0x4F);    // white on red
  const std::string sent = Draw();
  // Attribute 0x1E has foreground 14, mirrored to 11, which is sent as 90 + 3; background 1
  // becomes 4, sent as 40 + 4.
  EXPECT_TRUE(Has(sent, "\x1b[93m"));  // the terminal's bright yellow
  EXPECT_TRUE(Has(sent, "\x1b[44m"));  // its blue
  EXPECT_TRUE(Has(sent, "\x1b[97m"));
  EXPECT_TRUE(Has(sent, "\x1b[41m"));
  EXPECT_TRUE(Has(sent, "\xe2\x95\x94"));  // ╔
  EXPECT_TRUE(Has(sent, "\xe2\x98\xba"));  // ☺
  // Sixteen colours include the bright ones, so bold must not be added as well.
  EXPECT_FALSE(Has(sent, "\x1b[1m"));
}

TEST_F(TextViewTest, EightColourTerminalsShowBrightTextBold) {
  Open("xterm");
  EXPECT_EQ(view_->Depth(), hosts::ColorDepth::Eight);
  screen.cursor.shape = platform::CursorHiddenBit;
  Fill(' ', 0x07);
  Put(0, 0, 'Y', 0x1E);
  const std::string sent = Draw();
  EXPECT_TRUE(Has(sent, "\x1b[33m"));
  EXPECT_TRUE(Has(sent, "\x1b[44m"));
  // ncurses may join several attributes in one sequence, so bold is looked for alone, last and
  // first.
  EXPECT_TRUE(Has(sent, "\x1b[1m") || Has(sent, ";1m") || Has(sent, "[1;"));
}

// A terminal description with 24-bit colour numbers, as xterm-direct has,
// compiled for the test (Debian keeps xterm-direct in ncurses-term).
TEST_F(TextViewTest, DirectColourTerminalsGetTheVgaColoursExactly) {
  // In this description a colour below 8 is sent as a plain ANSI colour, and a larger one is split
  // into red, green and blue: 0xFFFF55 becomes 255:255:85.
  testing_support::TempDir dir;
  const std::string source = dir.File("direct.src");
  std::ofstream(source)
      << "ombrith-direct|direct colour for tests,\n"
         "\tRGB, colors#0x1000000, pairs#0x10000, CO#8, initc@, op=\\E[39;49m,\n"
         "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/"
         "%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
         "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/"
         "%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
         "\tsetb@, setf@, use=xterm-256color,\n";
  // The -x option makes tic keep RGB, which is not a standard capability.
  const std::string compile = "tic -x -o " + dir.path() + " " + source;
  ASSERT_EQ(std::system(compile.c_str()), 0);
  ::setenv("TERMINFO", dir.path().c_str(), 1);
  // newterm reads the description in here, so TERMINFO has to be set just for this call.
  Open("ombrith-direct");
  ::unsetenv("TERMINFO");
  EXPECT_EQ(view_->Depth(), hosts::ColorDepth::Direct);
  screen.cursor.shape = platform::CursorHiddenBit;
  Fill(' ', 0x07);
  Put(0, 0, 'Y', 0x1E);  // yellow on blue
  Put(1, 0, 'b', 0x06);  // brown on black
  const std::string sent = Draw();
  EXPECT_TRUE(Has(sent, "38:2::255:255:85")) << testing::PrintToString(sent);
  EXPECT_TRUE(Has(sent, "48:2::0:0:170"));
  EXPECT_TRUE(Has(sent, "38:2::170:85:0"));
  EXPECT_TRUE(Has(sent, "38:2::170:170:170"));  // light grey
}

TEST_F(TextViewTest, BlinkingTextBlinks) {
  Open("xterm-256color");
  screen.cursor.shape = platform::CursorHiddenBit;
  Fill(' ', 0x07);
  Put(5, 5, 'B', 0x8F);
  const std::string sent = Draw();
  EXPECT_TRUE(Has(sent, "\x1b[5m") || Has(sent, ";5m") || Has(sent, "[5;"))
      << testing::PrintToString(sent);
}

TEST_F(TextViewTest, TheCursorFollowsTheBiosCursor) {
  Open("xterm-256color");
  Fill(' ', 0x07);
  // The row comes first and counts from 0, while the terminal counts from 1: {10, 20} is sent as
  // 11;21.
  screen.cursor = {10, 20, platform::NormalCursorShape};
  const std::string shown = Draw();
  EXPECT_TRUE(Has(shown, "\x1b[?25h"));
  EXPECT_TRUE(Has(shown, "\x1b[11;21H")) << testing::PrintToString(shown);

  screen.cursor = {3, 4, platform::NormalCursorShape};
  EXPECT_TRUE(Has(Draw(), "\x1b[4;5H"));

  screen.cursor.shape |= platform::CursorHiddenBit;
  EXPECT_TRUE(Has(Draw(), "\x1b[?25l"));
}

TEST_F(TextViewTest, AsciiLookAlikesForFontsWithoutTheSymbols) {
  Open("xterm-256color", true);
  screen.cursor.shape = platform::CursorHiddenBit;
  Fill(176, 0x31);
  Put(0, 0, 201, 0x1F);
  Put(1, 0, 205, 0x1F);
  const std::string sent = Draw();
  EXPECT_TRUE(Has(sent, "+="));
  EXPECT_TRUE(Has(sent, "...."));
  // The shade and box characters all begin with byte 0xE2 in UTF-8, so one that slipped through
  // would be found here.
  EXPECT_EQ(sent.find('\xe2'), std::string::npos);  // no UTF-8 box drawing
}

TEST(TextViewRows, In24RowsTheRowLeftOutIsOneWithNothingButItsFill) {
  // Rows 0..24, each given as: f the fill (one cell repeated), t text.
  struct Case {
    const char* what;
    std::string rows;
    int terminal_rows;
    int left_out;
  };
  // Row 0 is the menu bar and the 24 rows below it are fill.
  const std::string menu = "t" + std::string(24, 'f');
  const Case cases[] = {
      {"25 rows: all of it", menu, 25, -1},
      {"more rows", menu, 40, -1},
      {"the 25th only fill", menu, 24, 24},
      {"a box down to the 24th", "t" + std::string(10, 'f') + std::string(13, 't') + "f", 24, 24},
      {"something on the 25th: the lowest fill above", "tff" + std::string(21, 't') + "t", 24, 2},
      {"something on every row", std::string(25, 't'), 24, 0},
  };
  for (const Case& c : cases) {
    output::ScreenState s;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const auto at = static_cast<std::size_t>((row * 80 + column) * 2);
        // A single differing cell is enough to make a row count as text.
        const bool text = c.rows[static_cast<std::size_t>(row)] == 't' && column == 5;
        s.text[at] = text ? 'A' : 176;
        s.text[at + 1] = 0x31;
      }
    }
    // Expects -1 when all 25 rows fit. Otherwise row 24 goes if it is fill, then the lowest fill
    // row above it, and row 0 when there is no fill at all.
    EXPECT_EQ(hosts::TextView::RowLeftOut(s, c.terminal_rows), c.left_out) << c.what;
  }
}

TEST_F(TextViewTest, ASmallTerminalIsToldWhatItNeeds) {
  Open("xterm-256color");
  // The pseudo-terminal is 80 x 25, so the 70 x 20 in the notice can only come from the arguments.
  // No Draw follows, so the call has to send its output itself.
  view_->DrawSizeNotice(70, 20);
  const std::string sent = Sent();
  EXPECT_TRUE(Has(sent, "Ombrith needs a terminal of 80 x 24; this one is 70 x 20."))
      << testing::PrintToString(sent);
}

}  // namespace

namespace {

// A character drawn two cells wide, or none, would push the rest of its row
// out of place.
TEST(TextScreenCharacters, EveryCodeTakesOneCell) {
  // wcwidth depends on the locale. It gives -1 for control characters and 0 for the null
  // character, so codes below 32 pass only if they map to printable symbols.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(::wcwidth(static_cast<wchar_t>(output::Cp437ToUnicode(static_cast<uint8_t>(code)))),
              1)
        << code;
  }
}

}  // namespace
