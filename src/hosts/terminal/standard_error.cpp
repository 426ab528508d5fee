#include "hosts/terminal/standard_error.h"

#include <fcntl.h>
#include <unistd.h>

namespace hosts {
namespace {

// Read by a signal handler: a plain descriptor, set before it can run.
volatile int saved_stderr = -1;

}  // namespace

void SetStandardErrorAside() {
  if (saved_stderr >= 0 || ::isatty(STDERR_FILENO) == 0) return;
  saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
}

void PutStandardErrorBack() {
  if (saved_stderr < 0) return;
  ::dup2(saved_stderr, STDERR_FILENO);
  ::close(saved_stderr);
  saved_stderr = -1;
}

void PutStandardErrorBackFromSignal() {
  if (saved_stderr >= 0) ::dup2(saved_stderr, STDERR_FILENO);
}

}  // namespace hosts
