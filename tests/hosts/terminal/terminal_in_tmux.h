// What the terminal front end's end-to-end tests share: `ombrith --ui
// terminal` in a tmux pane between a shell's lines, waits for what a user
// would wait for, and the check that the terminal is left as it was.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/run_binary.h"
#include "tmux_pane.h"

namespace terminal_testing {

// Generous, for the sanitizer build on a busy machine; every wait polls.
inline constexpr auto Timeout = std::chrono::seconds(30);

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// A cell, or an empty one where the capture has none (mid-redraw, say).
inline const Cell& At(const Grid& g, std::size_t row, std::size_t column) {
  static const Cell none;
  return row < g.size() && column < g[row].size() ? g[row][column] : none;
}

// The characters of one row of a grid, from a column (0-based) on.
inline std::string RowText(const Grid& g, std::size_t row, std::size_t from = 0,
                           std::size_t to = 1000) {
  std::string out;
  if (row >= g.size()) return out;
  for (std::size_t c = from; c < g[row].size() && c < to; ++c) out += g[row][c].character;
  return out;
}

// The landscape is on the pane: the text screen never has more than a few
// backgrounds, the picture's cells have many.
inline bool ShowsThePicture(const Grid& g) {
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
    // A home of the test's own: the user's settings file is not read.
    const std::string command =
        "printf 'shell before the program\\n'; stty -g > " + d + "/stty-before; HOME=" + d +
        " XDG_CONFIG_HOME=" + d + "/.config " + environment + " sh -c 'echo $$ > " + d +
        "/pid; exec " + testing_support::OmbrithBinary() + " --ui " + ui_ + " " + options +
        "'; echo \"status=$?\"; stty -g > " + d + "/stty-after; exec sleep 300";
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

  int ProgramPid() const { return std::stoi(testing_support::ReadFile(dir_.File("pid"))); }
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
        [&](const std::string&) {
          return !testing_support::ReadFile(dir_.File("stty-after")).empty();
        },
        Timeout));
    EXPECT_EQ(testing_support::ReadFile(dir_.File("stty-after")),
              testing_support::ReadFile(dir_.File("stty-before")));
    EXPECT_FALSE(testing_support::ReadFile(dir_.File("stty-before")).empty());
  }

  testing_support::TempDir dir_;
  std::unique_ptr<TmuxPane> pane_;
  std::string ui_ = "terminal";  // the front end asked for
};

}  // namespace terminal_testing
