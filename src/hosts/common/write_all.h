// Bytes to a file descriptor, all of them: write() may take fewer than asked
// or be interrupted by a signal. Only write() is called, so a signal handler
// may use it too.
#pragma once

#include <string_view>

namespace hosts {

// False (errno set by write) when the descriptor takes no more.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace hosts
