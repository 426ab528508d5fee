// The terminal front end's screens as a user meets them in a tmux pane:
// the walk from the splash to BYE, at 80 x 25 and 80 x 24, the screen in a
// larger terminal and the picture fitted to it, and the notice a terminal
// too small gets until it is resized.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "terminal_in_tmux.h"
#include "tmux_pane.h"

namespace {

using terminal_testing::At;
using terminal_testing::Cell;
using terminal_testing::Contains;
using terminal_testing::Grid;
using terminal_testing::RowText;
using terminal_testing::ShowsThePicture;
using terminal_testing::TerminalInTmux;
using terminal_testing::Timeout;
using terminal_testing::Trim;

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

}  // namespace
