// Output files of every kind of target: what is written where, what is left
// in the directory, and the one line of a failure.
#include "output/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

constexpr const char* Contents = "\x89PNG fresh contents\n";

void Make(const std::string& path, const std::string& contents, mode_t mode = 0644) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  ::close(fd);
  ::chmod(path.c_str(), mode);
}

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat s {};
  return ::lstat(path.c_str(), &s) == 0 ? s.st_mode : 0;
}

// Targets the write replaces through a temporary file: afterwards the file
// the name leads to holds the new contents, and nothing else is in the folder.
TEST(OutputFile, RegularFilesAndNewNamesAreReplacedWhole) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> set_up;
    std::string target;          // the name given
    std::string lands;           // the regular file that ends up with the contents
    std::set<std::string> left;  // the folder's names afterwards
    mode_t mode;                 // the permissions of the file written
  };
  const mode_t usual = 0666 & ~[] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  const std::string long_name = std::string(251, 'n') + ".png";
  const Case cases[] = {
      {"a new name", [](const TempDir&) {}, "x.png", "x.png", {"x.png"}, usual},
      {"a regular file, its permissions kept",
       [](const TempDir& d) { Make(d.File("x.png"), "old", 0600); },
       "x.png",
       "x.png",
       {"x.png"},
       0600},
      {"a link to a file",
       [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         Make(d.File("sub/t.png"), "old");
         fs::create_symlink("sub/t.png", d.File("l.png"));
       },
       "l.png",
       "sub/t.png",
       {"l.png", "sub"},
       0644},
      {"a link to a name not there yet",
       [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         fs::create_symlink(d.File("sub/t.png"), d.File("l.png"));
       },
       "l.png",
       "sub/t.png",
       {"l.png", "sub"},
       usual},
      {"a link to a link",
       [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         Make(d.File("sub/t.png"), "old");
         fs::create_symlink("t.png", d.File("sub/m.png"));
         fs::create_symlink("sub/m.png", d.File("l.png"));
       },
       "l.png",
       "sub/t.png",
       {"l.png", "sub"},
       0644},
      {"a name of 255 bytes", [](const TempDir&) {}, long_name, long_name, {long_name}, usual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.set_up(dir);
    std::string error;
    ASSERT_TRUE(output::WriteOutputFile(dir.File(c.target), Contents, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(S_ISREG(Mode(dir.File(c.lands))));
    EXPECT_EQ(Mode(dir.File(c.lands)) & 07777, c.mode);
    EXPECT_EQ(ReadFile(dir.File(c.lands)), Contents);
    EXPECT_EQ(Names(dir.path()), c.left);
    if (fs::is_directory(dir.File("sub"))) {
      // The link's folder holds only what was there: no temporary file beside the target.
      std::set<std::string> sub = Names(dir.File("sub"));
      sub.erase("m.png");
      EXPECT_EQ(sub, std::set<std::string>{"t.png"});
    }
    if (c.target != c.lands) {
      EXPECT_TRUE(fs::is_symlink(dir.File(c.target)));
    }
  }
}

// What is not a regular file is written as it is and stays what it was.
TEST(OutputFile, DevicesAndFifosAreWrittenDirectly) {
  TempDir dir;
  // A null device of our own: what is written disappears, the node remains.
  const std::string null_device = dir.File("null");
  ASSERT_EQ(::mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  std::string error;
  EXPECT_TRUE(output::WriteOutputFile(null_device, Contents, error)) << error;
  EXPECT_TRUE(S_ISCHR(Mode(null_device)));

  // A FIFO: a reader at the other end gets every byte.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  EXPECT_TRUE(output::WriteOutputFile(fifo, Contents, error)) << error;
  EXPECT_EQ(reader.get(), Contents);
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  // A link to the FIFO leads there too.
  fs::create_symlink("fifo", dir.File("to-fifo"));
  reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  EXPECT_TRUE(output::WriteOutputFile(dir.File("to-fifo"), Contents, error)) << error;
  EXPECT_EQ(reader.get(), Contents);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"fifo", "null", "to-fifo"}));
}

// Failures: one line naming the target and the reason, and the target as it was.
TEST(OutputFile, FailuresNameTheTargetAndLeaveItAlone) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> set_up;
    std::string target;  // relative to the folder unless absolute
    std::string reason;
  };
  const Case cases[] = {
      {"a directory", [](const TempDir& d) { fs::create_directory(d.File("sub")); }, "sub",
       "Is a directory"},
      {"a link to a directory",
       [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         fs::create_symlink("sub", d.File("l.png"));
       },
       "l.png", "Is a directory"},
      {"a folder that is not there", [](const TempDir&) {}, "none/x.png",
       "No such file or directory"},
      {"a link into a folder that is not there",
       [](const TempDir& d) { fs::create_symlink("none/x.png", d.File("l.png")); }, "l.png",
       "No such file or directory"},
      {"a loop of links", [](const TempDir& d) { fs::create_symlink("l.png", d.File("l.png")); },
       "l.png", "Too many levels of symbolic links"},
      {"a name too long for any folder", [](const TempDir&) {}, std::string(256, 'n'),
       "File name too long"},
      {"a full device", [](const TempDir&) {}, "/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.set_up(dir);
    const std::set<std::string> before = Names(dir.path());
    const std::string target = c.target.front() == '/' ? c.target : dir.File(c.target);
    std::string error;
    EXPECT_FALSE(output::WriteOutputFile(target, Contents, error));
    EXPECT_EQ(error, target + ": " + c.reason);
    EXPECT_EQ(Names(dir.path()), before);
  }
  EXPECT_TRUE(S_ISCHR(Mode("/dev/full")));
}

TEST(OutputFile, ExtensionsAreLowerCaseAndOfTheLastNameOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"x.png", ".png"}, {"X.PNG", ".png"}, {"a.b/x", ""}, {"dir.d/x.Jpg", ".jpg"},
      {"/dev/null", ""}, {"-", ""},         {"x.", "."},   {"archive.tar.gz", ".gz"},
  };
  for (const auto& [path, extension] : cases)
    EXPECT_EQ(output::FileExtension(path), extension) << path;
}

}  // namespace
