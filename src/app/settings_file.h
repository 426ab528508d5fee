// The settings file: the window's and the terminal's choices, kept from one
// session to the next in a file a user can write by hand. A line is a
// setting (the command line's option without its dashes, "=", and the value
// as the command line takes it) or blank; a # and all after it on its line
// is a comment. What a value may be is the command line's business
// (command_line.h); here are the text, where each value stands in it, and the
// file read and written back whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A line of the form name = value, both without the blanks around them.
struct SettingLine {
  int number = 0;  // from 1
  std::string name;
  std::string value;
  std::size_t value_at = 0;  // where the value stands in the text
};

// What is wrong with a line, which is then left out.
struct LineComplaint {
  int number = 0;
  std::string text;
};

struct SettingsText {
  std::vector<SettingLine> settings;
  std::vector<LineComplaint> complaints;  // lines that are no setting, comment or blank line
};

SettingsText SplitSettings(std::string_view text);

// A setting to be written: in place of the value on the line that counts, or
// on a line of its own at the end when none does.
struct SettingChange {
  std::string name;
  std::string value;
  std::optional<SettingLine> line;
};

// The text with the changes made, every other byte of it as it was.
std::string WithChanges(std::string_view text, const std::vector<SettingChange>& changes);

// $XDG_CONFIG_HOME/ombrith/ombrith.conf, else $HOME/.config/ombrith/ombrith.conf
// (a relative XDG_CONFIG_HOME counts as none, as the XDG rules have it); none
// when neither gives a folder. Null for a variable that is not set.
std::optional<std::string> SettingsPath(const char* xdg_config_home, const char* home);

struct SettingsFile {
  enum class State { Missing, Read, Unreadable };
  State state = State::Missing;
  std::string text;
  std::string error;  // Unreadable: why, in words
};

// A file that is not there, or under a name that is not a folder, is
// Missing; a folder, a device or a FIFO, one too large for a settings file
// or one that cannot be read is Unreadable.
SettingsFile ReadSettingsFile(const std::string& path);

// The text in place of the file, whole or not at all (output::WriteOutputFile),
// the folders above it made where they are missing. False, with the reason
// in error, when it cannot be written.
bool WriteSettingsFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace app
