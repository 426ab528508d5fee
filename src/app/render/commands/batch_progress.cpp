#include "app/render/commands/batch_progress.h"

#include <cstdio>

namespace app {

std::string Duration(double seconds) {
  const auto s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void ShowProgress(uint32_t done, uint32_t total, double seconds) {
  constexpr int Width = 30;
  const int filled = static_cast<int>(static_cast<uint64_t>(done) * Width / total);
  const double rate = seconds > 0 ? done / seconds : 0;
  const std::string left = rate > 0 ? Duration((total - done) / rate) : "-";
  std::fprintf(stderr, "\r[%s%s] %u/%u  %.0f/s  %s left ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(Width - filled), '-').c_str(), done, total, rate, left.c_str());
  std::fflush(stderr);
}

}  // namespace app
