// The batch's progress on a terminal: one line on standard error, redrawn in
// place: a bar, the count, the rate and the time left, fitted to the
// terminal's width, redrawn at most ten times a second, and cleared before
// anything else is written to the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

// "m:ss", or "h:mm:ss" from an hour on.
std::string Duration(double seconds);

// The line for done of total after seconds, at most width columns (and at
// least the count alone).
std::string ProgressText(uint32_t done, uint32_t total, double seconds, int width);

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration Interval = std::chrono::milliseconds(100);

  // write takes what goes to the terminal; width gives its columns now
  // (the terminal may be resized); now, the time.
  ProgressLine(std::function<void(const std::string&)> write, std::function<int()> width,
               std::function<Clock::time_point()> now);

  // Redraws the line when it last did an interval ago or more, or when
  // forced (the last count).
  void Show(uint32_t done, uint32_t total, bool force = false);
  // Takes the line off the terminal, so that what comes next starts on a
  // clean line; the next Show draws it again.
  void Clear();
  // Ends the line for good, leaving the last count on the terminal.
  void Finish();

 private:
  std::function<void(const std::string&)> write_;
  std::function<int()> width_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_;
  Clock::time_point drawn_at_{};
  bool shown_ = false;
  bool ever_drawn_ = false;
};

// A progress line on standard error, which must be a terminal.
ProgressLine TerminalProgressLine();

}  // namespace app
