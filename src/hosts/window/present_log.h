// OMBRITH_PRESENT_LOG=FILE: a line for each input the window took and each
// frame it sent out, stamped with the real time in nanoseconds, so that a
// test or a benchmark can tell what happened when.
#pragma once

#include <cstdio>

#include "platform/keyboard.h"

namespace hosts {

class PresentLog {
 public:
  PresentLog() = default;
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;

  // Opens the file the variable names, if it names one.
  void OpenFromEnvironment();
  void Event(const char* what);
  void Key(platform::KeyStroke key);
  void Renderer(const char* name);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace hosts
