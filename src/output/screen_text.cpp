/*
 * Reads the characters out of the emulated text memory as UTF-8. ScreenLines makes the lines
 * afresh on each call, and both ScreenText and ScreenTextTrimmed build on it, so they differ only
 * in the blanks they keep.
 */
#include "output/screen_text.h"

#include "output/cp437.h"
#include "platform/bios.h"
#include "platform/memory.h"

namespace output {

std::vector<std::string> ScreenLines() {
  const bool text_mode = platform::VideoMode() != platform::GraphicsMode;
  const platform::Segment64K& text = platform::TextMemory();
  std::vector<std::string> lines;
  for (int row = 0; row < platform::TextRows; ++row) {
    std::string line;
    for (int column = 0; column < platform::TextColumns; ++column) {
      // A cell takes two bytes and its character is the first: with 80 columns, row 1 starts at
      // 160.
      const auto offset = static_cast<uint16_t>((row * platform::TextColumns + column) * 2);
      AppendUtf8(line, text_mode ? Cp437ToUnicode(text[offset]) : U' ');
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ScreenText() {
  std::string out;
  for (const std::string& line : ScreenLines()) out += line + "\n";
  return out;
}

std::string ScreenTextTrimmed() {
  std::vector<std::string> lines = ScreenLines();
  for (std::string& line : lines) {
    const auto end = line.find_last_not_of(' ');
    // An all-blank line has no last character to keep and becomes empty.
    line.erase(end == std::string::npos ? 0 : end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace output
