// Files the program writes for its user. A regular file, or a name that does
// not exist yet, is written to a temporary name in its directory and renamed
// into place, so a failed or interrupted run never leaves a half-written file;
// a symbolic link is followed and the file it names is treated so. What is not
// a regular file (a device, a FIFO, /dev/stdout) is written directly, and a
// directory is refused. "-" means standard output.
#pragma once

#include <string>
#include <string_view>

namespace hosts {

// Returns false and sets error (one line naming the path and the reason) on failure.
bool WriteOutputFile(const std::string& path, std::string_view contents, std::string& error);

// The extension of the file's name in lower case with its dot, or "" when it has none.
std::string FileExtension(const std::string& path);

// Whether path means standard output ("-", or a name for it such as
// /dev/stdout) and that is a terminal, where binary data such as a picture
// would only garble the screen.
bool IsTerminalOutput(const std::string& path);

}  // namespace hosts
