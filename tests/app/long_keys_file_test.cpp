// --keys-file on input that never ends: a bad byte is told as soon as it is
// read, whatever would follow it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/exit_status.h"
#include "support/run_binary.h"
#include "watched_run.h"

namespace {

using testing_support::RunWatched;
using testing_support::TempDir;

std::string ControlAt(const std::string& name, std::size_t byte) {
  return "ombrith: " + name + ": key script: a control character at byte " + std::to_string(byte) +
         " (write keys such as {Enter} by name)\n";
}

TEST(LongKeysFile, ABadByteIsToldWithoutReadingOn) {
  // An endless device.
  const auto zeros = RunWatched({"--ui", "headless", "--keys-file", "/dev/zero"});
  EXPECT_EQ(zeros.status, platform::ExitUsage);
  EXPECT_EQ(zeros.err, ControlAt("/dev/zero", 1));

  // A pipe whose writer is still there, and has nothing more to say.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const std::string script = "{Space}g\n\x01";
  ASSERT_EQ(::write(pipe_fds[1], script.data(), script.size()),
            static_cast<ssize_t>(script.size()));
  const auto piped = RunWatched({"--ui", "headless", "--keys-file", "-"}, pipe_fds[0]);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  EXPECT_EQ(piped.status, platform::ExitUsage);
  EXPECT_EQ(piped.err, ControlAt("standard input", 10));
}

// Far into a file, past the pieces it is read in, the byte is still named
// where it stands.
TEST(LongKeysFile, ABadByteFarIntoTheFileIsNamedWhereItStands) {
  TempDir dir;
  const std::string path = dir.File("keys");
  std::ofstream(path, std::ios::binary) << std::string(300'000, 'z') + "\n\x7f";
  const auto r = RunWatched({"--ui", "headless", "--keys-file", path});
  EXPECT_EQ(r.status, platform::ExitUsage);
  EXPECT_EQ(r.err, ControlAt(path, 300'002));
}

}  // namespace
