/*
 * Turns a count and the elapsed time into one line of text and redraws it in place on a terminal.
 * Show reads the clock, drops calls that come too soon, and has ProgressText fit the line to the
 * width reported at that moment. Clear and Finish write only while a line is on the screen.
 * Output, width and clock come in as functions, which TerminalProgressLine ties to standard error
 * and the steady clock.
 */
#include "app/render/commands/batch_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "output/files.h"

namespace app {
namespace {

constexpr int BarWidth = 30;
constexpr int DefaultColumns = 80;

}  // namespace

std::string Duration(double seconds) {
  // Rounded before it is split, so 59.6 seconds gives 1:00 and not 0:60.
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

std::string ProgressText(uint32_t done, uint32_t total, double seconds, int width) {
  const double rate = seconds > 0 ? done / seconds : 0;
  const std::string left = rate > 0 ? Duration((total - done) / rate) : "-";
  char tail[96];
  std::snprintf(tail, sizeof tail, " %u/%u  %.0f/s  %s left", done, total, rate, left.c_str());
  const std::string count = std::to_string(done) + "/" + std::to_string(total);
  // The bar gives way first, then the rate and the time: the count stays.
  // The last column stays free, where a terminal would wrap.
  const int room = width - 1;
  const std::string tail_text = tail;
  // The 2 is for the brackets. At width 40, 50 of 200 after 5 seconds has a 24-character tail, so
  // the bar gets 39 - 24 - 2 = 13 cells, 3 of them filled.
  int bar = std::min<int>(BarWidth, room - static_cast<int>(tail_text.size()) - 2);
  if (bar < 5) {
    const std::string numbers = tail_text.substr(1);
    if (static_cast<int>(numbers.size()) <= room) return numbers;
    return count.substr(0, static_cast<std::size_t>(std::max(room, 0)));
  }
  // Multiplied in 64 bits, since done times bar can overflow 32; total must not be 0.
  const int filled =
      static_cast<int>(static_cast<uint64_t>(done) * static_cast<uint64_t>(bar) / total);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(bar - filled), '-') + "]" + tail_text;
}

ProgressLine::ProgressLine(std::function<void(const std::string&)> write,
                           std::function<int()> width, std::function<Clock::time_point()> now)
    : write_(std::move(write)), width_(std::move(width)), now_(std::move(now)), start_(now_()) {}

void ProgressLine::Show(uint32_t done, uint32_t total, bool force) {
  const Clock::time_point now = now_();
  // The interval counts from the last drawing even after Clear, which resets shown_ but not
  // ever_drawn_.
  if (!force && ever_drawn_ && now - drawn_at_ < Interval) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // At the start of the line, the old one cleared to its end.
  write_("\r" + ProgressText(done, total, seconds, width_()) + "\x1b[K");
  drawn_at_ = now;
  shown_ = true;
  ever_drawn_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  write_("\r\x1b[K");
  shown_ = false;
}

void ProgressLine::Finish() {
  if (shown_) write_("\n");
  shown_ = false;
}

ProgressLine TerminalProgressLine() {
  return ProgressLine([](const std::string& text) { output::WriteAll(STDERR_FILENO, text); },
                      [] {
                        winsize size{};
                        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
                          return DefaultColumns;
                        return static_cast<int>(size.ws_col);
                      },
                      [] { return ProgressLine::Clock::now(); });
}

}  // namespace app
