// Whether two output names land in one place: descriptors under their many
// names, links, files yet to be made, and standard output sent to a file.
#include "output/destinations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/run_binary.h"

namespace {

using testing_support::TempDir;

TEST(SameDestination, FollowsNamesOfDescriptorsLinksAndFolders) {
  TempDir dir;
  const std::string file = dir.File("file");
  const std::string other = dir.File("other");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
  const int other_fd = ::open(other.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_GE(other_fd, 0);
  ASSERT_EQ(::symlink(file.c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("new").c_str(), dir.File("link-to-new").c_str()), 0);
  const std::string fd_name = "/dev/fd/" + std::to_string(fd);
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"-", "/dev/stdout", true},
      {"/dev/fd/1", "/proc/self/fd/1", true},
      {fd_name, file, true},
      {fd_name, "/dev/fd/" + std::to_string(other_fd), false},
      {file, dir.File("link"), true},
      {file, other, false},
      {dir.File("new"), dir.path() + "/./new", true},
      {dir.File("new"), dir.File("link-to-new"), true},
      {dir.File("new"), dir.File("newer"), false},
      {dir.File("new"), file, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    EXPECT_EQ(output::SameDestination(c.a, c.b), c.same);
    EXPECT_EQ(output::SameDestination(c.b, c.a), c.same);
  }
  ::close(fd);
  ::close(other_fd);
}

// Standard output sent to a file by the shell, and that file by its name:
// one place, though only "-" and its own names are standard output.
TEST(SameDestination, StandardOutputSentToAFileIsThatFile) {
  TempDir dir;
  const std::string file = dir.File("out");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  const bool same = output::SameDestination("-", file);
  const bool standard = output::IsStandardOutput(file);
  const bool standard_names =
      output::IsStandardOutput("/dev/stdout") && output::IsStandardOutput("/proc/self/fd/1");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(fd);
  EXPECT_TRUE(same);
  EXPECT_FALSE(standard);
  EXPECT_TRUE(standard_names);
}

}  // namespace
