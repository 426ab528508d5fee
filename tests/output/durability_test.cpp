// What a crash or a power cut leaves: a replaced file is written to a
// temporary beside it, flushed to the disk, renamed over the name and its
// folder flushed, so the name holds the old contents or the whole new ones
// and never a file whose data never reached the disk. Seen in the system
// calls the binary makes, in order, and in what a hard link to the old file
// keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The index of the first line from `from` on that matches, or -1.
int Find(const std::vector<std::string>& lines, const std::regex& pattern, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (std::regex_search(lines[static_cast<std::size_t>(i)], pattern)) return i;
  }
  return -1;
}

TEST(Durability, TheTemporaryIsFlushedBeforeTheRenameAndTheFolderAfter) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "echo old > x.png; strace -qq -e "
      "trace=openat,write,fsync,fdatasync,close,rename,renameat,renameat2 "
      "-o calls $OMBRITH render --out x.png; echo status $?");
  ASSERT_EQ(r.out, "status 0\n") << r.err;
  const std::vector<std::string> calls = Lines(ReadFile(dir.File("calls")));
  std::smatch m;
  const int opened = Find(calls, std::regex(R"(openat\(.*\.ombrith-\w{6}".*O_CREAT.*= (\d+))"));
  ASSERT_GE(opened, 0) << ReadFile(dir.File("calls"));
  std::regex_search(calls[static_cast<std::size_t>(opened)], m, std::regex(R"(= (\d+)$)"));
  const std::string fd = m[1];
  const int written = Find(calls, std::regex("^write\\(" + fd + ","), opened);
  const int flushed = Find(calls, std::regex("^f(data)?sync\\(" + fd + "\\)"), opened);
  const int closed = Find(calls, std::regex("^close\\(" + fd + "\\)"), opened);
  const int renamed =
      Find(calls, std::regex(R"(^rename(at2?)?\(.*\.ombrith-\w{6}".*x\.png")"), opened);
  ASSERT_GE(written, 0);
  EXPECT_GT(flushed, written) << "the temporary is not flushed after it is written";
  EXPECT_LT(flushed, renamed) << "the temporary is renamed before it is flushed";
  EXPECT_LT(closed, renamed);
  // The folder, opened after the rename and flushed.
  const int folder = Find(calls, std::regex(R"(openat\(.*O_DIRECTORY.*= (\d+))"), renamed);
  ASSERT_GE(folder, 0) << "the folder is not opened after the rename";
  std::regex_search(calls[static_cast<std::size_t>(folder)], m, std::regex(R"(= (\d+)$)"));
  EXPECT_GE(Find(calls, std::regex("^fsync\\(" + std::string(m[1]) + "\\)"), folder), 0)
      << "the folder is not flushed";
}

// A batch's worker flushes each file before its rename too, and its folder
// once, after the last.
TEST(Durability, ABatchFlushesEachFileAndItsFolderOnceAtTheEnd) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "strace -f -qq -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o calls "
      "$OMBRITH render --count 3 --jobs 1 --out 'x{n}.png'; echo status $?");
  ASSERT_EQ(r.out, "status 0\n") << r.err;
  const std::vector<std::string> calls = Lines(ReadFile(dir.File("calls")));
  int renames = 0, last_rename = -1;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    std::smatch m;
    const std::string& call = calls[static_cast<std::size_t>(i)];
    if (!std::regex_search(call, m,
                           std::regex(R"(^(\d+) +openat\(.*\.ombrith-\w{6}".*O_CREAT.*= (\d+))")))
      continue;
    // The same process flushes that descriptor before it renames anything.
    const std::string pid = m[1], fd = m[2];
    const int flushed = Find(calls, std::regex("^" + pid + " +f(data)?sync\\(" + fd + "\\)"), i);
    const int renamed = Find(calls, std::regex("^" + pid + R"( +rename(at2?)?\(.*\.ombrith-)"), i);
    EXPECT_GE(flushed, 0);
    EXPECT_LT(flushed, renamed);
    ++renames;
    last_rename = std::max(last_rename, renamed);
  }
  EXPECT_EQ(renames, 3);
  const int folder = Find(calls, std::regex(R"(openat\(.*O_DIRECTORY.*= \d+)"));
  EXPECT_GT(folder, last_rename) << "the folder is flushed before the last rename, or not at all";
  EXPECT_EQ(Find(calls, std::regex(R"(openat\(.*O_DIRECTORY)"), folder + 1), -1)
      << "the folder is flushed more than once";
}

// A replaced file is a new file under the old name: a hard link to the old
// one keeps the old contents, which a write in place would have changed.
TEST(Durability, AReplacedFileIsANewFileUnderTheOldName) {
  TempDir dir;
  const ProcessResult r =
      testing_support::RunScript(dir,
                                 "echo old > x.png; ln x.png kept; $OMBRITH render --out x.png "
                                 "--heightmap x.csv; echo status $?; cat kept");
  EXPECT_EQ(r.out, "status 0\nold\n") << r.err;
  EXPECT_EQ(ReadFile(dir.File("x.png")).substr(1, 3), "PNG");
}

// A stop signal in the middle of a write: the render finishes the file in
// hand and ends with 128 + the signal; no temporary is left. The writes are
// slowed down (strace holds each one back) so that the signal comes while
// the temporary is there.
TEST(Durability, AStopWhileAFileIsWrittenLeavesNoTemporary) {
  for (const char* signal : {"TERM", "HUP"}) {
    TempDir dir;
    SCOPED_TRACE(signal);
    const ProcessResult r = testing_support::RunScript(
        dir,
        "strace -qq -o /dev/null -e trace=write -e inject=write:delay_enter=300000 $OMBRITH render "
        "--scale 2 --out x.png & "
        "tracer=$!; i=0; until ls -a | grep -q '^.ombrith-'; do i=$((i+1)); [ $i -gt 400 ] && "
        "break; sleep 0.01; done; "
        "kill -" +
            std::string(signal) +
            " $(pgrep -P $tracer); wait $tracer; echo status $?; ls -a | grep -c '^.ombrith-'; "
            "tail -c 8 x.png | od -An -c | grep -c 'I   E   N   D'");
    const std::string status = std::string(signal) == "TERM" ? "143" : "129";
    EXPECT_EQ(r.out, "status " + status + "\n0\n1\n") << r.err;
  }
}

}  // namespace
