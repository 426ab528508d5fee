// The terminal front end as a user meets it: `ombrith --ui terminal` in a
// tmux pane, keys typed with send-keys, the screen read with capture-pane,
// and after the program the shell's screen and the terminal's modes as they
// were before it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"
#include "tmux_pane.h"

namespace {

using namespace std::chrono_literals;
using terminal_testing::Cell;
using terminal_testing::Clock;
using terminal_testing::Grid;
using terminal_testing::TmuxPane;
using testing_support::ReadFile;

// Generous, for the sanitizer build on a busy machine; every wait polls.
constexpr auto Timeout = 30s;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// A cell, or an empty one where the capture has none (mid-redraw, say).
const Cell& At(const Grid& g, std::size_t row, std::size_t column) {
  static const Cell none;
  return row < g.size() && column < g[row].size() ? g[row][column] : none;
}

// The characters of one row of a grid, from a column (0-based) on.
std::string RowText(const Grid& g, std::size_t row, std::size_t from = 0, std::size_t to = 1000) {
  std::string out;
  if (row >= g.size()) return out;
  for (std::size_t c = from; c < g[row].size() && c < to; ++c) out += g[row][c].character;
  return out;
}

// The landscape is on the pane: the text screen never has more than a few
// backgrounds, the picture's cells have many.
bool ShowsThePicture(const Grid& g) {
  std::set<std::string> colours;
  for (const auto& row : g) {
    for (const Cell& cell : row) colours.insert(cell.background);
  }
  return colours.size() > 20;
}

// The program in a pane, between a shell's lines: a line before it, its
// exit status after it, and the terminal's settings (stty) on either side.
class TerminalInTmux : public ::testing::Test {
 protected:
  void Start(int columns, int rows, const std::string& options = "--mute",
             const std::string& environment = "") {
    pane_.reset();
    const std::string d = dir_.path();
    for (const char* file : {"pid", "stty-before", "stty-after"})
      std::filesystem::remove(dir_.File(file));
    const std::string command = "printf 'shell before the program\\n'; stty -g > " + d +
                                "/stty-before; " + environment + " sh -c 'echo $$ > " + d +
                                "/pid; exec " + testing_support::OmbrithBinary() + " --ui " + ui_ +
                                " " + options + "'; echo \"status=$?\"; stty -g > " + d +
                                "/stty-after; exec sleep 300";
    pane_ = std::make_unique<TmuxPane>(columns, rows, command);
  }

  const TmuxPane& Pane() const { return *pane_; }

  void WaitForText(const std::string& part) {
    ASSERT_TRUE(pane_->WaitForText(part, Timeout))
        << "waiting for \"" << part << "\", the pane shows:\n"
        << pane_->Text();
  }
  void WaitForSplash() {
    WaitForText("O M B R I T H");
    WaitForText("Version");
  }
  void WaitForMenu() {
    ASSERT_TRUE(pane_->WaitFor(
        [](const std::string& text) {
          return text.rfind(" Generate  Display  Randomize  View  Edge  Settings  Quit", 0) == 0 &&
                 !Contains(text, "O M B R I T H") && !Contains(text, "Edges") &&
                 !Contains(text, "Smooth");
        },
        Timeout))
        << pane_->Text();
  }
  void WaitForShell() { WaitForText("status="); }

  int ProgramPid() const { return std::stoi(ReadFile(dir_.File("pid"))); }
  int Status() const {
    const std::string text = pane_->Text();
    const std::size_t at = text.find("status=");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 7));
  }

  // Everything the program changed is back: the normal screen with the
  // shell's lines, the cursor, no mouse reporting, the same tty settings.
  void ExpectTerminalRestored(bool shell_line_shown = true) {
    const std::string text = pane_->Text();
    if (shell_line_shown) {
      EXPECT_TRUE(Contains(text, "shell before the program")) << text;
    }
    EXPECT_FALSE(Contains(text, "Generate")) << text;
    EXPECT_FALSE(Contains(text, "░")) << text;
    EXPECT_EQ(pane_->Show("#{alternate_on}"), "0");
    EXPECT_EQ(pane_->Show("#{cursor_flag}"), "1");
    EXPECT_EQ(
        pane_->Show("#{mouse_any_flag}#{mouse_all_flag}#{mouse_button_flag}#{mouse_standard_flag}"),
        "0000");
    EXPECT_EQ(pane_->Show("#{mouse_sgr_flag}#{mouse_utf8_flag}"), "00");
    // Keypad, insert and origin modes off, wrapping on, the whole screen scrolling.
    EXPECT_EQ(
        pane_->Show("#{keypad_flag}#{keypad_cursor_flag}#{insert_flag}#{origin_flag}#{wrap_flag}"),
        "00001");
    EXPECT_EQ(pane_->Show("#{scroll_region_upper},#{scroll_region_lower}"),
              "0," + pane_->Show("#{e|-:#{pane_height},1}"));
    ASSERT_TRUE(pane_->WaitFor(
        [&](const std::string&) { return !ReadFile(dir_.File("stty-after")).empty(); }, Timeout));
    EXPECT_EQ(ReadFile(dir_.File("stty-after")), ReadFile(dir_.File("stty-before")));
    EXPECT_FALSE(ReadFile(dir_.File("stty-before")).empty());
  }

  testing_support::TempDir dir_;
  std::unique_ptr<TmuxPane> pane_;
  std::string ui_ = "terminal";  // the front end asked for
};

TEST_F(TerminalInTmux, FromSplashToBye) {
  Start(80, 25);
  WaitForSplash();
  {
    const Grid g = Pane().Cells();
    ASSERT_EQ(g.size(), 25u);
    // The menu background: light shade, blue on cyan.
    EXPECT_EQ(At(g, 0, 0).character, "░");
    EXPECT_EQ(At(g, 0, 0).foreground, "34");
    EXPECT_EQ(At(g, 0, 0).background, "46");
    // The splash box: white on green, framed, the title centred.
    std::size_t title = 0;
    while (title < g.size() && !Contains(RowText(g, title), "O M B R I T H")) ++title;
    ASSERT_LT(title, g.size());
    bool found = false;
    for (const Cell& c : g[title]) {
      if (c.character != "O") continue;
      EXPECT_EQ(c.foreground, "97");
      EXPECT_EQ(c.background, "42");
      found = true;
      break;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(Contains(RowText(g, title - 1), "╔═")) << RowText(g, title - 1);
    EXPECT_EQ(Pane().Show("#{alternate_on}#{cursor_flag}"), "10");  // own screen, no cursor
    EXPECT_EQ(Pane().Show("#{mouse_all_flag}"), "1");               // any-motion tracking
  }

  Pane().Keys({"Space"});
  WaitForMenu();
  const Grid menu = Pane().Cells();
  // " Generate " highlighted, the other items not.
  for (std::size_t c = 0; c < 10; ++c) {
    EXPECT_EQ(At(menu, 0, c).foreground, "93") << c;
    EXPECT_EQ(At(menu, 0, c).background, "45") << c;
  }
  for (std::size_t c = 10; c < 57; ++c) {
    EXPECT_EQ(At(menu, 0, c).foreground, "34") << c;
    EXPECT_EQ(At(menu, 0, c).background, "47") << c;
  }

  // Generate, then Display: the picture in place of the text screen.
  Pane().Keys({"g"});
  Pane().Keys({"d"});
  ASSERT_TRUE(Pane().WaitForCells(ShowsThePicture, Timeout)) << Pane().Text();
  {
    const std::string text = Pane().Text();
    EXPECT_FALSE(Contains(text, "Generate"));
    EXPECT_FALSE(Contains(text, "░"));
    const Grid g = Pane().Cells();
    // Fitted at 4:3 in the middle: 67 columns from the seventh; black around.
    for (const auto& row : g) {
      ASSERT_GE(row.size(), 73u);
      for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(row[c].character, " ");
      for (std::size_t c = 6; c < 73; ++c) {
        const std::string& ch = row[c].character;
        const bool block =
            ch == " " || (ch.size() == 3 && ch[0] == '\xe2' && ch[1] == '\x96');  // U+2580..U+25BF
        EXPECT_TRUE(block) << ch;
      }
    }
  }

  // Esc: the menu as it was, but for the highlight, which stayed on Display.
  Pane().Keys({"Escape"});
  WaitForMenu();
  {
    const Grid back = Pane().Cells();
    ASSERT_EQ(back.size(), menu.size());
    EXPECT_EQ(At(back, 0, 1).background, "47");
    EXPECT_EQ(At(back, 0, 12).background, "45");
    for (std::size_t r = 1; r < back.size(); ++r) {
      ASSERT_EQ(back[r].size(), menu[r].size()) << r;
      for (std::size_t c = 0; c < back[r].size(); ++c) {
        EXPECT_EQ(At(back, r, c).character, At(menu, r, c).character) << r << "," << c;
        EXPECT_EQ(At(back, r, c).foreground, At(menu, r, c).foreground) << r << "," << c;
        EXPECT_EQ(At(back, r, c).background, At(menu, r, c).background) << r << "," << c;
      }
    }
  }

  // Edge: three to the right of Display, and its list under it.
  Pane().Keys({"Right"});
  Pane().Keys({"Right"});
  Pane().Keys({"Right"});
  ASSERT_TRUE(
      Pane().WaitForCells([](const Grid& g) { return At(g, 0, 38).background == "45"; }, Timeout));
  Pane().Keys({"Enter"});
  WaitForText("Smart Edges");
  {
    const Grid g = Pane().Cells();
    EXPECT_TRUE(Contains(RowText(g, 0, 37, 43), "Edge"));
    std::size_t row = 0;
    while (row < g.size() && !Contains(RowText(g, row), "No Edges")) ++row;
    ASSERT_LT(row, 5u);  // right under the menu bar
    EXPECT_TRUE(Contains(RowText(g, row + 1), "Black Edges"));
    EXPECT_TRUE(Contains(RowText(g, row + 2), "Smart Edges"));
  }
  Pane().Keys({"Escape"});
  WaitForMenu();

  // Quit, the exit screen, a key, BYE, and the shell.
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForText("BYE");
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  ExpectTerminalRestored();
}

// 80 x 24, most terminals' default and tmux's with its status line: the
// screen less its 25th row, which holds only the background fill.
TEST_F(TerminalInTmux, At80By24TheWholeWalkFromSplashToBye) {
  Start(80, 24, "--mute --pace instant");
  WaitForSplash();
  {
    const Grid g = Pane().Cells();
    ASSERT_EQ(g.size(), 24u);
    EXPECT_EQ(At(g, 0, 0).character, "░");
    EXPECT_EQ(At(g, 23, 0).character, "░");
    EXPECT_EQ(At(g, 23, 79).character, "░");
  }
  Pane().Keys({"Space"});
  WaitForMenu();  // the menu bar on the top row, where it belongs
  {
    const Grid g = Pane().Cells();
    EXPECT_EQ(At(g, 0, 0).background, "45");  // " Generate " highlighted
    EXPECT_EQ(At(g, 23, 40).character, "░");
  }
  Pane().Keys({"g"});
  WaitForMenu();
  Pane().Keys({"d"});
  ASSERT_TRUE(Pane().WaitForCells(ShowsThePicture, Timeout)) << Pane().Text();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"v"});
  WaitForText("View From Other Side");
  Pane().Keys({"Escape"});
  ASSERT_TRUE(Pane().WaitFor(
      [](const std::string& t) { return !Contains(t, "View From Other Side"); }, Timeout));
  WaitForMenu();
  // The exit screen: its credit on the top row, the whole notice in its box.
  Pane().Keys({"q"});
  WaitForText("Ombrith is free");
  {
    const std::vector<std::string> lines = Pane().Lines();
    ASSERT_GE(lines.size(), 19u);
    EXPECT_TRUE(Contains(lines[0], "Ombrith 1.0, made by the Ombrith authors")) << lines[0];
    EXPECT_TRUE(Contains(lines[18], "╚")) << lines[18];
  }
  Pane().Keys({"Space"});
  WaitForText("BYE");
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  ExpectTerminalRestored();
}

TEST_F(TerminalInTmux, ALargerTerminalShowsTheScreenTopLeftAndThePictureFitted) {
  Start(120, 40);
  WaitForSplash();
  {
    const Grid g = Pane().Cells();
    ASSERT_EQ(g.size(), 40u);
    EXPECT_EQ(RowText(g, 24, 0, 1), "░");
    EXPECT_EQ(RowText(g, 0, 79, 80), "░");
    EXPECT_EQ(Trim(RowText(g, 0, 80)), "");
    EXPECT_EQ(Trim(RowText(g, 25)), "");
    EXPECT_EQ(Trim(RowText(g, 39)), "");
  }
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"d"});
  // 40 rows of cells twice as high as wide: 107 columns of 4:3, from the 7th.
  ASSERT_TRUE(Pane().WaitForCells(
      [](const Grid& g) {
        if (g.size() != 40) return false;
        for (const auto& row : g) {
          if (row.size() < 120 || row[5].background == row[6].background) return false;
        }
        return true;
      },
      Timeout))
      << Pane().Escaped();
  const Grid g = Pane().Cells();
  for (const auto& row : g) {
    ASSERT_EQ(row.size(), 120u);
    EXPECT_EQ(row[5].character, " ");
    EXPECT_EQ(row[113].character, " ");
    EXPECT_EQ(row[5].background, row[113].background);
  }
  // Made smaller while it shows, it is fitted again: 80 columns from the 11th.
  Pane().Resize(100, 30);
  ASSERT_TRUE(Pane().WaitForCells(
      [](const Grid& cells) {
        if (cells.size() != 30) return false;
        for (const auto& row : cells) {
          if (row.size() != 100 || row[9].background == row[10].background ||
              row[89].background == row[90].background || row[90].background != row[9].background) {
            return false;
          }
        }
        return true;
      },
      Timeout))
      << Pane().Escaped();
  Pane().Keys({"Escape"});
  WaitForMenu();
  // Back in text mode, nothing of the picture is left around the text screen.
  const Grid back = Pane().Cells();
  EXPECT_EQ(Trim(RowText(back, 29)), "");
  EXPECT_EQ(Trim(RowText(back, 12, 80)), "");
}

TEST_F(TerminalInTmux, KeysComingFasterThanTheProgramReadsThemAreAllDelivered) {
  Start(80, 25);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  // Twenty keys at once, more than the BIOS buffer holds: three right and
  // three back, three times, then two right: Randomize. Were the last five
  // lost, View would be highlighted.
  std::vector<std::string> keys;
  for (int i = 0; i < 3; ++i) {
    for (const char* key : {"Right", "Right", "Right", "Left", "Left", "Left"})
      keys.emplace_back(key);
  }
  keys.emplace_back("Right");
  keys.emplace_back("Right");
  Pane().Keys(keys);
  ASSERT_TRUE(
      Pane().WaitForCells([](const Grid& g) { return At(g, 0, 21).background == "45"; }, Timeout))
      << Pane().Escaped();
  EXPECT_EQ(At(Pane().Cells(), 0, 32).background, "47");
}

TEST_F(TerminalInTmux, ASmallTerminalShowsANoticeUntilItIsResized) {
  Start(70, 20);
  WaitForText("Ombrith needs a terminal of 80 x 24; this one is 70 x 20.");
  Pane().Resize(80, 25);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Resize(60, 30);
  WaitForText("Ombrith needs a terminal of 80 x 24; this one is 60 x 30.");
  Pane().Resize(100, 30);
  WaitForMenu();
  EXPECT_EQ(Trim(RowText(Pane().Cells(), 0, 80)), "");
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
}

TEST_F(TerminalInTmux, SignalsEndTheProgramWithTheTerminalRestored) {
  struct Case {
    int signal;
    int status;
  };
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer takes a crash signal over and exits in its own way.
  constexpr bool TakenBySanitizer = true;
#else
  constexpr bool TakenBySanitizer = false;
#endif
  std::vector<Case> cases = {{SIGTERM, 143},
                             {SIGHUP, 129},
                             {SIGQUIT, 131},
                             {SIGINT, 130},
                             {SIGSEGV, TakenBySanitizer ? -1 : 139}};
  // Every other signal whose default action ends the process: those that
  // ask it to stop end it cleanly, the crashes take their course.
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGRTMIN, SIGRTMAX}) {
    cases.push_back({signal, 128 + signal});
  }
  for (const int signal : {SIGABRT, SIGILL, SIGTRAP, SIGSYS})
    cases.push_back({signal, 128 + signal});
  cases.push_back({SIGBUS, TakenBySanitizer ? -1 : 128 + SIGBUS});
  cases.push_back({SIGFPE, TakenBySanitizer ? -1 : 128 + SIGFPE});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal);
    Start(80, 25);
    WaitForSplash();
    Pane().Keys({"Space"});
    WaitForMenu();
    ASSERT_EQ(::kill(ProgramPid(), c.signal), 0);
    WaitForShell();
    if (c.status >= 0) {
      EXPECT_EQ(Status(), c.status);
      ExpectTerminalRestored();
    } else {
      EXPECT_NE(Status(), 0);
      ExpectTerminalRestored(false);  // the sanitizer's report has scrolled it away
    }
  }
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramAsCtrlBreakDid) {
  Start(80, 25);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"C-c"});
  WaitForShell();
  EXPECT_EQ(Status(), 130);
  ExpectTerminalRestored();
}

TEST_F(TerminalInTmux, AStartUpFailureIsPrintedOnTheRestoredTerminal) {
  Start(80, 25, "--mute --machine cga");
  WaitForShell();
  EXPECT_EQ(Status(), 1);
  EXPECT_TRUE(Contains(Pane().Text(), "Requires 320x200x256 Color \"MCGA\" mode."))
      << Pane().Text();
  ExpectTerminalRestored();
}

TEST_F(TerminalInTmux, TheMouseClicksAndMoves) {
  Start(80, 25);
  WaitForSplash();
  // tmux asked for the X10 encoding (its terminfo's): a left press and
  // release in the middle of the screen leave the splash as a key would.
  Pane().Literal(std::string("\x1b[M") + char(32) + char(32 + 40) + char(32 + 12));
  Pane().Literal(std::string("\x1b[M") + char(32 + 3) + char(32 + 40) + char(32 + 12));
  WaitForMenu();
  // Moving right along the bar moves the highlight; a click chooses.
  for (int column = 41; column <= 48; ++column) {
    Pane().Literal(std::string("\x1b[M") + char(32 + 35) + char(32 + column) + char(32 + 12));
  }
  ASSERT_TRUE(
      Pane().WaitForCells([](const Grid& g) { return At(g, 0, 1).background == "47"; }, Timeout))
      << Pane().Escaped();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  // A right click dismisses the notice; one made before the program waits
  // for it does not count, so click until it does.
  const Clock::time_point until = Clock::now() + Timeout;
  bool bye = false;
  while (!bye && Clock::now() < until) {
    Pane().Literal(std::string("\x1b[M") + char(32 + 2) + char(32 + 40) + char(32 + 12));
    Pane().Literal(std::string("\x1b[M") + char(32 + 3) + char(32 + 40) + char(32 + 12));
    bye = Pane().WaitForText("BYE", 300ms);
  }
  ASSERT_TRUE(bye) << Pane().Text();
  WaitForShell();
  EXPECT_EQ(Status(), 0);
}

TEST_F(TerminalInTmux, WithoutASoundDeviceTheBeepRingsTheBell) {
  Start(80, 25, "", "SDL_AUDIODRIVER=none");
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  EXPECT_EQ(Pane().Show("#{window_bell_flag}"), "0");
  Pane().Keys({"q"});
  ASSERT_TRUE(Pane().WaitFor(
      [this](const std::string&) { return Pane().Show("#{window_bell_flag}") == "1"; }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
}

TEST_F(TerminalInTmux, MuteKeepsTheBellQuiet) {
  Start(80, 25, "--mute", "SDL_AUDIODRIVER=none");
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Pane().Show("#{window_bell_flag}"), "0");
}

TEST_F(TerminalInTmux, AutoWithADisplayThatIsNotThereRunsInTheTerminal) {
  // A display number no X server has taken, as a stale SSH forwarding leaves.
  int n = 1999;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  ui_ = "auto";
  // The window's try leaves D-Bus's own leak, which the sanitizer build's
  // leak checker sets aside as for every window.
  const std::string suppressions = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                    "window" / "third_party_leaks.supp")
                                       .string();
  Start(80, 25, "--mute",
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:" + std::to_string(n) +
            " LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  ExpectTerminalRestored();
}

TEST_F(TerminalInTmux, WithoutASoundCardStandardErrorStaysEmpty) {
  // Sound on, in whatever the machine has (on a build machine, no card:
  // the sound library's own complaints are what would show), and standard
  // error a file rather than the terminal, so nothing written there is lost.
  const std::string err = dir_.File("stderr");
  Start(80, 25, "2> " + err);
  WaitForSplash();
  Pane().Keys({"Space"});
  WaitForMenu();
  Pane().Keys({"g"});
  WaitForMenu();
  Pane().Keys({"q"});
  ASSERT_TRUE(
      Pane().WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout));
  Pane().Keys({"Space"});
  WaitForShell();
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(ReadFile(err), "");
}

// A tmux client on a pseudo-terminal of its own, TERM as given, with nothing
// behind it to answer tmux's questions: the features tmux gives it are those
// of its terminal description and the terminal-features option.
class PtyClient {
 public:
  PtyClient(const std::string& socket_path, const std::string& term) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", term.c_str(), 1);
      ::unsetenv("TMUX");
      ::execlp("tmux", "tmux", "-S", socket_path.c_str(), "attach", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    reader_ = std::thread([this] {
      char buffer[4096];
      while (::read(master_, buffer, sizeof buffer) > 0) {}
    });
  }
  ~PtyClient() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::thread reader_;
};

// tmux passes direct colour on to a client terminal that has it: then the
// picture is drawn in direct colour whatever TERM says inside tmux; for a
// client of 256 colours, in those.
TEST(TerminalColours, InsideTmuxThePictureTakesTheColoursOfTheClientTerminal) {
  struct Case {
    const char* what;
    bool rgb;
  };
  for (const Case c :
       {Case{"a client with direct colour", true}, Case{"a client of 256 colours", false}}) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string go = dir.File("go");
    TmuxPane inner(80, 25,
                   "while [ ! -e " + go + " ]; do sleep 0.02; done; exec " +
                       testing_support::OmbrithBinary() + " --ui terminal --mute");
    inner.Tmux({"set", "-g", "status", "off"});
    if (c.rgb) inner.Tmux({"set", "-as", "terminal-features", "xterm-256color:RGB"});
    PtyClient client(inner.Show("#{socket_path}"), "xterm-256color");
    ASSERT_TRUE(inner.WaitFor(
        [&](const std::string&) { return inner.Show("#{session_attached}") == "1"; }, Timeout));
    std::ofstream(go).put('\n');
    ASSERT_TRUE(inner.WaitForText("O M B R I T H", Timeout)) << inner.Text();
    inner.Keys({"Space"});
    ASSERT_TRUE(inner.WaitForText(" Generate  Display", Timeout));
    inner.Keys({"g"});
    inner.Keys({"d"});
    ASSERT_TRUE(
        inner.WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout))
        << inner.Text();
    ASSERT_TRUE(inner.WaitForCells(ShowsThePicture, Timeout));
    const std::string screen = inner.Escaped();
    const bool direct = Contains(screen, "38;2;") || Contains(screen, "48;2;");
    EXPECT_EQ(direct, c.rgb);
    EXPECT_EQ(Contains(screen, "8;5;"), !c.rgb);
    inner.Keys({"Space"});
    inner.Keys({"q"});
    inner.Keys({"Space"});
  }
}

TEST(TerminalFrontEnd, WithoutATerminalItSaysSoInOneLine) {
  const testing_support::ProcessResult r = testing_support::RunOmbrith({"--ui", "terminal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ombrith: the terminal front end needs a terminal on standard input and output\n");
}

}  // namespace
