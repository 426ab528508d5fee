// A tmux pane of a server of its own (a private socket), for tests and
// benchmarks that run the program as a user meets it in a terminal: keys go
// in with send-keys, the screen comes out with capture-pane, cell by cell
// with its colours.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace terminal_testing {

using Clock = std::chrono::steady_clock;

using RunResult = testing_support::ProcessResult;

// Runs a command (no shell) and returns its status and standard output; its
// standard error goes where the test's goes.
inline RunResult Run(const std::vector<std::string>& args) {
  testing_support::SpawnOptions options;
  options.err = testing_support::Sink::Inherit();
  return testing_support::Run(args, options);
}

// One cell of a captured pane: its character and its colours as tmux gives
// them in SGR terms ("34", "93", "38;5;73", "" for the default).
struct Cell {
  std::string character;
  std::string foreground;
  std::string background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};
using Grid = std::vector<std::vector<Cell>>;

inline void ApplySgr(const std::string& parameters, Cell& state) {
  std::vector<int> p;
  std::string number;
  for (const char c : parameters + ";") {
    if (c == ';' || c == ':') {
      p.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else {
      number += c;
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    auto extended = [&](std::string& colour) {
      if (i + 2 < p.size() && p[i + 1] == 5) {
        colour = std::to_string(v) + ";5;" + std::to_string(p[i + 2]);
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        colour = std::to_string(v) + ";2;" + std::to_string(p[i + 2]) + ";" +
                 std::to_string(p[i + 3]) + ";" + std::to_string(p[i + 4]);
        i += 4;
      }
    };
    if (v == 0) {
      state = Cell{};
    } else if (v == 1) {
      state.bold = true;
    } else if (v == 5) {
      state.blink = true;
    } else if (v == 7) {
      state.reverse = true;
    } else if (v == 22) {
      state.bold = false;
    } else if (v == 25) {
      state.blink = false;
    } else if (v == 27) {
      state.reverse = false;
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      state.foreground = std::to_string(v);
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      state.background = std::to_string(v);
    } else if (v == 38) {
      extended(state.foreground);
    } else if (v == 48) {
      extended(state.background);
    } else if (v == 39) {
      state.foreground.clear();
    } else if (v == 49) {
      state.background.clear();
    }
  }
}

// capture-pane -p -e, cell by cell. Attributes carry over from line to line,
// as tmux writes them.
inline Grid ParseCapture(const std::string& text) {
  Grid grid(1);
  Cell state;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      grid.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), state);
      i = end + 1;
    } else if (c == 0x1b) {
      i += 2;  // a character set switch and the like
    } else {
      std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      Cell cell = state;
      cell.character = text.substr(i, length);
      grid.back().push_back(cell);
      i += length;
    }
  }
  if (grid.back().empty()) grid.pop_back();
  return grid;
}

class TmuxPane {
 public:
  // Starts a detached session whose one pane runs command through sh.
  TmuxPane(int columns, int rows, const std::string& command) {
    static std::atomic<int> count{0};
    socket_ = "ombrith-test-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "sh", "-c", command});
    socket_path_ = Show("#{socket_path}");
  }
  ~TmuxPane() {
    Tmux({"kill-server"});
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  RunResult Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return Run(args);
  }

  std::string Text() const { return Tmux({"capture-pane", "-p"}).out; }
  // With the blanks at the ends of lines kept, which have colours too.
  std::string Escaped() const { return Tmux({"capture-pane", "-p", "-e", "-N"}).out; }
  Grid Cells() const { return ParseCapture(Escaped()); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string text = Text();
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // A format of display-message, e.g. "#{alternate_on}".
  std::string Show(const std::string& format) const {
    std::string out = Tmux({"display-message", "-p", format}).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void Literal(const std::string& bytes) const { Tmux({"send-keys", "-l", bytes}); }
  void Resize(int columns, int rows) const {
    Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }

  // Polls the pane until the text satisfies the test or the time is up.
  bool WaitFor(const std::function<bool(const std::string&)>& test, Clock::duration timeout) const {
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
      if (test(Text())) return true;
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool WaitForText(const std::string& part, Clock::duration timeout) const {
    return WaitFor([&](const std::string& text) { return text.find(part) != std::string::npos; },
                   timeout);
  }
  bool WaitForCells(const std::function<bool(const Grid&)>& test, Clock::duration timeout) const {
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
      if (test(Cells())) return true;
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::string socket_;
  std::string socket_path_;
};

}  // namespace terminal_testing
