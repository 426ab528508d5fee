// A file written as it is made: its pieces reach the name only when it is
// committed, all of them, in order; a stream given up in any way leaves the
// name as it was and no temporary; its failures are WriteOutputFile's lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "output/files.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

void WriteOld(const std::string& path) {
  std::string error;
  ASSERT_TRUE(output::WriteOutputFile(path, "old contents\n", error)) << error;
}

TEST(FileStream, PiecesReachTheNameWholeWhenCommitted) {
  TempDir dir;
  const std::string path = dir.File("x.obj");
  WriteOld(path);
  output::FileStream file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(file.Write("piece " + std::to_string(i) + "\n"));
  // Until the commit the name holds what it held; the pieces are in a temporary beside it.
  EXPECT_EQ(ReadFile(path), "old contents\n");
  EXPECT_EQ(Names(dir.path()).size(), 2u);
  ASSERT_TRUE(file.Commit(error)) << error;
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "piece " + std::to_string(i) + "\n";
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"x.obj"});
  EXPECT_EQ(file.Error(), "");
}

// A write the file cannot take: a size limit, with its signal ignored as
// render ignores it, so that the write fails with EFBIG instead.
bool WriteOverLimit(output::FileStream& file) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, small{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  small = limit;
  small.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool written = file.Write("more than eight bytes");
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::sigaction(SIGXFSZ, &before, nullptr);
  return written;
}

// Every way a stream ends without its commit leaves the name's old contents
// and nothing beside them.
TEST(FileStream, GivenUpItLeavesTheNameAsItWas) {
  struct Case {
    const char* what;
    std::function<void(output::FileStream&)> end;
    std::string error;  // the stream's line afterwards, after the folder
  };
  const Case cases[] = {
      {"abandoned", [](output::FileStream& f) { f.Abandon(); }, ""},
      {"destroyed uncommitted", [](output::FileStream&) {}, ""},
      {"a write the file cannot take",
       [](output::FileStream& f) {
         EXPECT_FALSE(WriteOverLimit(f));
         EXPECT_FALSE(f.Write("and the stream takes nothing after it"));
         std::string error;
         EXPECT_FALSE(f.Commit(error));
         EXPECT_EQ(error, f.Error());
       },
       "/x.obj: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("x.obj");
    WriteOld(path);
    std::string error;
    {
      output::FileStream file;
      ASSERT_TRUE(file.Open(path, error)) << error;
      ASSERT_TRUE(file.Write("new"));
      c.end(file);
      EXPECT_EQ(file.Error(), c.error.empty() ? "" : dir.path() + c.error);
    }
    EXPECT_EQ(ReadFile(path), "old contents\n");
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"x.obj"});
  }
}

// A stream that cannot open says so as WriteOutputFile does, and leaves nothing.
TEST(FileStream, FailuresToOpenAreWriteOutputFilesLines) {
  TempDir dir;
  fs::create_directory(dir.File("sub"));
  for (const std::string& name :
       {std::string("sub"), std::string("none/x.png"), std::string(256, 'n')}) {
    SCOPED_TRACE(name);
    std::string streamed, whole;
    output::FileStream file;
    EXPECT_FALSE(file.Open(dir.File(name), streamed));
    EXPECT_FALSE(output::WriteOutputFile(dir.File(name), "x", whole));
    EXPECT_EQ(streamed, whole);
    EXPECT_EQ(file.Error(), whole);
    EXPECT_FALSE(file.Write("x"));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"sub"});
  }
}

// A FIFO's reader gets the pieces as they are written, in order, and the
// commit closes its end.
TEST(FileStream, AFifoTakesThePiecesInOrder) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  output::FileStream file;
  std::string error, expected;
  ASSERT_TRUE(file.Open(fifo, error)) << error;
  for (int i = 0; i < 1000; ++i) {
    const std::string piece =
        std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)) + "\n";
    expected += piece;
    ASSERT_TRUE(file.Write(piece));
  }
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(reader.get(), expected);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"fifo"});
}

}  // namespace
