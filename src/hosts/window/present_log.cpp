/*
 * Appends time-stamped lines to a log that exists once OpenFromEnvironment has opened it; until
 * then file_ is null and each writing method returns at once, so callers need no check of their
 * own.
 */
#include "hosts/window/present_log.h"

#include <time.h>

#include <cstdlib>

namespace hosts {
namespace {

long long RealNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

}  // namespace

void PresentLog::OpenFromEnvironment() {
  if (const char* path = std::getenv("OMBRITH_PRESENT_LOG"); path != nullptr && *path != '\0') {
    file_ = std::fopen(path, "w");
  }
}

PresentLog::~PresentLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void PresentLog::Event(const char* what) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%lld %s\n", RealNanoseconds(), what);
  // Flushed line by line, so another process can follow the log while the window runs.
  std::fflush(file_);
}

void PresentLog::Key(platform::KeyStroke key) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%lld key %d %d\n", RealNanoseconds(), key.character, key.scan);
  std::fflush(file_);
}

void PresentLog::Renderer(const char* name) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%lld renderer %s\n", RealNanoseconds(), name);
}

}  // namespace hosts
