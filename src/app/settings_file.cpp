/*
 * Splits settings text into lines that remember where each value stands, and puts new values back
 * at those places, so that comments and layout written by hand survive a change. Text read by
 * ReadSettingsFile can go through SplitSettings, its lines into the changes given to WithChanges,
 * and the result to WriteSettingsFile. The positions hold only for the very text they were taken
 * from, so WithChanges must be given that same text. Nothing is kept between calls.
 */
#include "app/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/quoting.h"
#include "output/files.h"

namespace app {
namespace {

// A carriage return is a blank too: a file written on another system.
constexpr std::string_view Blanks = " \t\r";

// Far more than all the settings take, and little enough to read at once.
constexpr std::size_t LargestFile = 64 * 1024;

// The result is a view into the same characters, which SplitSettings relies on to work out a
// position. Text of blanks alone gives a default view that points nowhere.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The folder and those above it that are missing, made as the XDG rules
// ask: for the user alone.
bool MakeFolders(const std::filesystem::path& folder, std::string& error) {
  // A bare file name has an empty parent path, so there is nothing to make.
  if (folder.empty()) return true;
  struct stat status {};
  // stat follows links, so a link to a folder counts as one. Any failure of stat leads on to
  // mkdir, whose error is the one reported.
  if (::stat(folder.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return true;
    error = output::Printable(folder.string()) + ": " + std::strerror(ENOTDIR);
    return false;
  }
  // Parents come first, since mkdir makes one level only. The recursion ends at a folder that
  // exists, at the root, or at the first part of a relative path.
  if (folder.has_relative_path() && folder.has_parent_path() && folder.parent_path() != folder &&
      !MakeFolders(folder.parent_path(), error)) {
    return false;
  }
  // EEXIST is no failure: another process may have made the folder since the stat above.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = output::Printable(folder.string()) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

SettingsText SplitSettings(std::string_view text) {
  SettingsText split;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // No name or value holds a #: from there on the line is a comment.
    const std::string_view line = text.substr(start, std::min(text.find('#', start), end) - start);
    // Blank and comment lines count too, so the numbers in complaints match those an editor shows.
    ++number;
    const std::string_view content = Trimmed(line);
    // Searched in the untrimmed line, so that equals counts from start. The first = splits the
    // line: a=b=c gives a the value b=c.
    const std::size_t equals = line.find('=');
    if (content.empty()) {
      // A blank line or a comment.
    } else if (equals == std::string_view::npos) {
      split.complaints.push_back(
          {number, "a line holds name = value, not " + Quoted(std::string(content))});
    } else if (const std::string_view name = Trimmed(line.substr(0, equals)); name.empty()) {
      split.complaints.push_back({number, "a setting's name is missing before the ="});
    } else {
      const std::string_view after = line.substr(equals + 1);
      const std::string_view value = Trimmed(after);
      // In "a = 5" at the start of the text, equals is 2 and the value stands 1 into what follows,
      // so value_at is 0 + 2 + 1 + 1 = 4. An empty value has no usable data pointer; its place is
      // after the spaces and tabs but before a carriage return, so a value put in later leaves the
      // line's ending intact.
      const std::size_t value_at =
          start + equals + 1 +
          (value.empty() ? std::min(after.find_first_not_of(" \t"), after.size())
                         : static_cast<std::size_t>(value.data() - after.data()));
      split.settings.push_back({number, std::string(name), std::string(value), value_at});
    }
    // Without a newline at the end of the text, end is text.size() and this steps past it, which
    // ends the loop.
    start = end + 1;
  }
  return split;
}

std::string WithChanges(std::string_view text, const std::vector<SettingChange>& changes) {
  std::vector<const SettingChange*> in_place;
  for (const SettingChange& change : changes) {
    if (change.line) in_place.push_back(&change);
  }
  // From the end, so that a change leaves where the others stand as it was.
  std::sort(in_place.begin(), in_place.end(), [](const SettingChange* a, const SettingChange* b) {
    return a->line->value_at > b->line->value_at;
  });
  // The old value's length, not the new one's, says how much is replaced; an empty old value makes
  // it a plain insertion.
  std::string changed(text);
  for (const SettingChange* change : in_place)
    changed.replace(change->line->value_at, change->line->value.size(), change->value);
  for (const SettingChange& change : changes) {
    if (change.line) continue;
    // Without this, a new setting would run on from a last line that has no newline.
    if (!changed.empty() && changed.back() != '\n') changed += '\n';
    changed += change.name + " = " + change.value + "\n";
  }
  return changed;
}

std::optional<std::string> SettingsPath(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
    return std::string(xdg_config_home) + "/ombrith/ombrith.conf";
  if (home != nullptr && home[0] != '\0')
    return std::string(home) + "/.config/ombrith/ombrith.conf";
  return std::nullopt;
}

SettingsFile ReadSettingsFile(const std::string& path) {
  SettingsFile file;
  // Without waiting for a FIFO's writer, and never taking a terminal as ours.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      file.state = SettingsFile::State::Unreadable;
      file.error = std::strerror(errno);
    }
    return file;
  }
  // Assumed until the end of the file is reached, so each failure below has only to give its
  // reason.
  file.state = SettingsFile::State::Unreadable;
  struct stat status {};
  // Asked of the open descriptor rather than the path, so the answer is about the very file that
  // is read.
  if (::fstat(fd, &status) != 0) {
    file.error = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    file.error = "it is a folder";
  } else if (!S_ISREG(status.st_mode)) {
    file.error = "it is not a regular file";
  } else {
    std::string text;
    char piece[8192];
    for (;;) {
      const ssize_t n = ::read(fd, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.error = std::strerror(errno);
        break;
      }
      // Only here does the text reach the caller; a read that fails midway leaves file.text empty.
      if (n == 0) {
        file.state = SettingsFile::State::Read;
        file.text = std::move(text);
        break;
      }
      text.append(piece, static_cast<std::size_t>(n));
      // Checked after each piece, so at most one piece beyond the limit is ever held. A file of
      // exactly 65536 bytes still passes.
      if (text.size() > LargestFile) {
        file.error = "it is larger than " + std::to_string(LargestFile / 1024) +
                     " KiB, too large for a settings file";
        break;
      }
    }
  }
  ::close(fd);
  return file;
}

bool WriteSettingsFile(const std::string& path, std::string_view text, std::string& error) {
  // When a folder cannot be made the write is not tried, and error keeps the folder's reason.
  return MakeFolders(std::filesystem::path(path).parent_path(), error) &&
         output::WriteOutputFile(path, text, error);
}

}  // namespace app
