// Throws arbitrary bytes at the settings file as the program reads it and
// writes it back, and checks what a user is promised: each bad line said in
// one line of its own, the good ones taken; the window's two lines written
// back so that the file reads as it was but for them, every other byte kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings_file.h"
#include "fuzz/broken.h"

using fuzzing::Broken;

namespace {

// The lines as the settings file numbers them: each one that begins before
// the text ends.
int Lines(const std::string& text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || text[i - 1] == '\n') ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const app::SettingsText split = app::SplitSettings(text);
  app::CommandLine command_line;
  const app::SettingsTaken taken = app::TakeSettings(split.settings, command_line);
  std::vector<app::LineComplaint> complaints = split.complaints;
  complaints.insert(complaints.end(), taken.complaints.begin(), taken.complaints.end());
  for (const app::LineComplaint& complaint : complaints) {
    if (complaint.number < 1 || complaint.number > Lines(text))
      Broken("a complaint about a line the file does not have", std::to_string(complaint.number));
    if (complaint.text.empty() || complaint.text.find_first_of("\n\r\x1b") != std::string::npos)
      Broken("a complaint not one line of plain text", complaint.text);
  }
  for (const app::SettingLine& line : split.settings) {
    if (text.compare(line.value_at, line.value.size(), line.value) != 0)
      Broken("a value not where it is said to stand", line.value);
  }

  // The window kept, as it closes.
  const auto counted = [&taken](const char* name) -> std::optional<app::SettingLine> {
    const auto line = taken.counted.find(name);
    if (line == taken.counted.end()) return std::nullopt;
    return line->second;
  };
  const std::vector<app::SettingChange> changes = {
      {"window-size", "123x45", counted("window-size")},
      {"fullscreen", "yes", counted("fullscreen")},
  };
  const std::string kept = app::WithChanges(text, changes);
  if (app::WithChanges(text, {}) != text) Broken("no change that changes the text");
  app::CommandLine again;
  const app::SettingsText resplit = app::SplitSettings(kept);
  const app::SettingsTaken retaken = app::TakeSettings(resplit.settings, again);
  const hosts::FrontEndOptions& window = again.program.front_end_options;
  if (window.window_width != 123 || window.window_height != 45 || !window.fullscreen)
    Broken("the window's lines do not read back as written", kept);
  for (const auto& [name, line] : taken.counted) {
    if (name == "window-size" || name == "fullscreen") continue;
    const auto line_again = retaken.counted.find(name);
    if (line_again == retaken.counted.end() || line_again->second.value != line.value)
      Broken("a setting the window does not keep changed", name);
  }
  return 0;
}
