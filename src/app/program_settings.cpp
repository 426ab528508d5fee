/*
 * Reads the settings file before a session and updates it afterwards. WithSettings merges the file
 * under the command line and leaves the path in window_kept_in; KeepWindow later reads the file
 * afresh and compares it with how the window was left. Both send the lines through SplitSettings
 * and TakeSettings, so they agree on which lines count. An unreadable file stops either one, while
 * a missing file does not.
 */
#include "app/program_settings.h"

#include <algorithm>
#include <vector>

#include "app/settings_file.h"
#include "output/files.h"

namespace app {

RunOptions WithSettings(const CommandLine& command_line,
                        const std::optional<std::string>& default_path, std::ostream& err) {
  const RunOptions& asked = command_line.program;
  // The headless options with another front end are refused as they stand.
  const bool headless = asked.front_end == FrontEnd::Headless || asked.keys || asked.keys_file ||
                        asked.screen_out || asked.frame_out;
  // A file named by --config replaces the default one; the two are never combined.
  const std::optional<std::string> path = asked.config ? asked.config : default_path;
  if (headless || asked.no_config || !path) return asked;
  const SettingsFile file = ReadSettingsFile(*path);
  if (file.state == SettingsFile::State::Unreadable) {
    err << "ombrith: cannot read the settings in " << output::Printable(*path) << ": " << file.error
        << "; starting without them\n";
    return asked;
  }
  CommandLine taken = command_line;
  // Set before the test for a missing file, so that a first session has a place to keep its
  // window, and after the test for an unreadable one, which leaves it unset.
  taken.program.window_kept_in = path;
  if (file.state == SettingsFile::State::Missing) return taken.program;
  const SettingsText text = SplitSettings(file.text);
  // TakeSettings writes the accepted values into taken, the copy, and hands back its complaints.
  std::vector<LineComplaint> complaints = TakeSettings(text.settings, taken).complaints;
  complaints.insert(complaints.end(), text.complaints.begin(), text.complaints.end());
  // The two lists are each about different faults in the same file; sorting by line number lets
  // the user read them from top to bottom.
  std::stable_sort(
      complaints.begin(), complaints.end(),
      [](const LineComplaint& a, const LineComplaint& b) { return a.number < b.number; });
  for (const LineComplaint& complaint : complaints) {
    err << "ombrith: " << output::Printable(*path) << ":" << complaint.number << ": "
        << complaint.text << " (the line is ignored)\n";
  }
  return taken.program;
}

void KeepWindow(const std::string& path, const hosts::WindowLeft& left, std::ostream& err) {
  const SettingsFile file = ReadSettingsFile(path);
  if (file.state == SettingsFile::State::Unreadable) {
    err << "ombrith: cannot keep the window's size and full screen in " << output::Printable(path)
        << ": " << file.error << "\n";
    return;
  }
  // The lines that count as the file is read, whatever a command line gave.
  const SettingsText text = SplitSettings(file.text);
  // With no options marked as given, TakeSettings holds no line back, so kept has the file's own
  // values to compare with.
  CommandLine kept;
  const SettingsTaken taken = TakeSettings(text.settings, kept);
  const hosts::FrontEndOptions& was = kept.program.front_end_options;
  // The line that counted for a setting, or nothing when it is absent or was refused; it goes into
  // the change beside the new value.
  const auto line = [&taken](const std::string& name) -> std::optional<SettingLine> {
    const auto counted = taken.counted.find(name);
    if (counted == taken.counted.end()) return std::nullopt;
    return counted->second;
  };
  std::vector<SettingChange> changes;
  const std::optional<SettingLine> size = line("window-size");
  // A width or height of zero or less means there is no size to keep. Without a counted line the
  // size is recorded even if it equals the default.
  if (left.width > 0 && left.height > 0 &&
      (!size || was.window_width != left.width || was.window_height != left.height)) {
    changes.push_back(
        {"window-size", std::to_string(left.width) + "x" + std::to_string(left.height), size});
  }
  const std::optional<SettingLine> fullscreen = line("fullscreen");
  if (!fullscreen || was.fullscreen != left.fullscreen)
    changes.push_back({"fullscreen", left.fullscreen ? "yes" : "no", fullscreen});
  if (changes.empty()) return;
  std::string error;
  if (!WriteSettingsFile(path, WithChanges(file.text, changes), error))
    err << "ombrith: cannot keep the window's size and full screen: " << error << "\n";
}

}  // namespace app
