// What the process benchmarks share: one run of a whole program and the size
// of what it wrote.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace bench {

struct Ran {
  double seconds = -1;  // negative when it did not exit with 0
  double peak_mb = 0;   // its own largest resident set and its children's
  double cpu_seconds = 0;
};

// Runs a program once with these arguments, its output and errors left on
// the benchmark's own.
inline Ran RunOnce(const std::vector<std::string>& args) {
  testing_support::SpawnOptions options;
  options.out = testing_support::Sink::Inherit();
  options.err = testing_support::Sink::Inherit();
  options.timeout = std::chrono::minutes(10);
  const auto start = std::chrono::steady_clock::now();
  const testing_support::ProcessResult result = testing_support::Run(args, options);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {result.status == 0 ? took.count() : -1,
          static_cast<double>(result.usage.ru_maxrss) / 1024.0,
          seconds(result.usage.ru_utime) + seconds(result.usage.ru_stime)};
}

// The file's size in bytes, or -1 when there is none.
inline double FileSize(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? static_cast<double>(s.st_size) : -1;
}

}  // namespace bench
