// Files the program reads and writes for its user. A regular file, or a name that does
// not exist yet, is written to a temporary name in its directory and renamed
// into place, so a failed or interrupted run never leaves a half-written file;
// a symbolic link is followed and the file it names is treated so. What is not
// a regular file (a device, a FIFO, /dev/stdout) is written directly, and a
// directory is refused. "-" means standard output.
#pragma once

#include <string>
#include <string_view>

namespace output {

// Bytes to a file descriptor, all of them: write() may take fewer than asked
// or be interrupted by a signal. Only write() is called, so a signal handler
// may use it too. False (errno set by write) when the descriptor takes no more.
bool WriteAll(int fd, std::string_view bytes);

// Returns false and sets error (one line naming the path and the reason) on failure.
bool WriteOutputFile(const std::string& path, std::string_view contents, std::string& error);

// The extension of the file's name in lower case with its dot, or "" when it has none.
std::string FileExtension(const std::string& path);

// Whether path means standard output ("-", or a name for it such as
// /dev/stdout) and that is a terminal, where binary data such as a picture
// would only garble the screen.
bool IsTerminalOutput(const std::string& path);

// All that a descriptor gives until its end; false with errno set.
bool ReadAll(int fd, std::string& contents);
// The whole of a file; false with errno set.
bool ReadInputFile(const std::string& path, std::string& contents);

}  // namespace output
