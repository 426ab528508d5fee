// What a crash or a power cut leaves: a replaced file is written to a
// temporary beside it, flushed to the disk, renamed over the name and its
// folder flushed, so the name holds the old contents or the whole new ones
// and never a file whose data never reached the disk. Seen in the system
// calls the binary makes, in order, and in what a hard link to the old file
// keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::TempDir;

// One system call of strace's log: "[PID ]NAME(ARGUMENTS) = RESULT".
struct Call {
  std::string pid;  // with -f only
  std::string name;
  std::string arguments;
  std::string result;

  bool Is(const std::string& call) const { return name == call; }
  bool Has(const std::string& text) const { return arguments.find(text) != std::string::npos; }
  bool OnDescriptor(const std::string& fd) const {
    return arguments.rfind(fd + ",", 0) == 0 || arguments == fd;
  }
};

std::vector<Call> Calls(const std::string& log) {
  std::vector<Call> calls;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    Call call;
    std::size_t at = 0;
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) != 0) {
      at = line.find(' ');
      call.pid = line.substr(0, at);
      at = line.find_first_not_of(' ', at);
    }
    const std::size_t open = line.find('(', at);
    const std::size_t equals = line.rfind(" = ");
    if (open == std::string::npos || equals == std::string::npos || equals < open) continue;
    call.name = line.substr(at, open - at);
    call.arguments = line.substr(open + 1, line.rfind(')', equals) - open - 1);
    call.result = line.substr(equals + 3);
    calls.push_back(call);
  }
  return calls;
}

// The index of the first call from `from` on that fits, or -1.
template <typename Fits>
int Find(const std::vector<Call>& calls, const Fits& fits, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(calls.size()); ++i) {
    if (fits(calls[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

bool OpensTemporary(const Call& c) {
  return c.Is("openat") && c.Has("/.ombrith-") && c.Has("O_CREAT");
}
bool OpensFolder(const Call& c) { return c.Is("openat") && c.Has("O_DIRECTORY"); }
bool Flushes(const Call& c, const std::string& fd) {
  return (c.Is("fsync") || c.Is("fdatasync")) && c.arguments == fd;
}
bool RenamesTemporary(const Call& c) {
  return c.name.rfind("rename", 0) == 0 && c.Has("/.ombrith-");
}

// strace stops LeakSanitizer, which needs to trace the process itself.
constexpr const char* Traced = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace";

TEST(Durability, TheTemporaryIsFlushedBeforeTheRenameAndTheFolderAfter) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir, "echo old > x.png; " + std::string(Traced) +
               " -qq -e trace=openat,write,fsync,fdatasync,close,rename,renameat,renameat2 "
               "-o calls $OMBRITH render --out x.png; echo status $?");
  ASSERT_EQ(r.out, "status 0\n") << r.err;
  const std::vector<Call> calls = Calls(ReadFile(dir.File("calls")));
  const int opened = Find(calls, OpensTemporary);
  ASSERT_GE(opened, 0) << ReadFile(dir.File("calls"));
  const std::string fd = calls[static_cast<std::size_t>(opened)].result;
  const int written = Find(
      calls, [&](const Call& c) { return c.Is("write") && c.OnDescriptor(fd); }, opened);
  const int flushed = Find(
      calls, [&](const Call& c) { return Flushes(c, fd); }, opened);
  const int closed = Find(
      calls, [&](const Call& c) { return c.Is("close") && c.arguments == fd; }, opened);
  const int renamed = Find(
      calls, [](const Call& c) { return RenamesTemporary(c) && c.Has("x.png\""); }, opened);
  ASSERT_GE(written, 0);
  EXPECT_GT(flushed, written) << "the temporary is not flushed after it is written";
  EXPECT_LT(flushed, renamed) << "the temporary is renamed before it is flushed";
  EXPECT_LT(closed, renamed);
  // The folder, opened after the rename and flushed.
  const int folder = Find(calls, OpensFolder, renamed);
  ASSERT_GE(folder, 0) << "the folder is not opened after the rename";
  const std::string folder_fd = calls[static_cast<std::size_t>(folder)].result;
  EXPECT_GE(
      Find(
          calls, [&](const Call& c) { return c.Is("fsync") && c.arguments == folder_fd; }, folder),
      0)
      << "the folder is not flushed";
}

// A batch's worker flushes each file before its rename too, and its folder
// once, after the last.
TEST(Durability, ABatchFlushesEachFileAndItsFolderOnceAtTheEnd) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir, std::string(Traced) +
               " -f -qq -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o calls "
               "$OMBRITH render --count 3 --jobs 1 --out 'x{n}.png'; echo status $?");
  ASSERT_EQ(r.out, "status 0\n") << r.err;
  const std::vector<Call> calls = Calls(ReadFile(dir.File("calls")));
  int renames = 0, last_rename = -1;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    const Call& call = calls[static_cast<std::size_t>(i)];
    if (!OpensTemporary(call)) continue;
    // The same process flushes that descriptor before it renames anything.
    const int flushed = Find(
        calls, [&](const Call& c) { return c.pid == call.pid && Flushes(c, call.result); }, i);
    const int renamed = Find(
        calls, [&](const Call& c) { return c.pid == call.pid && RenamesTemporary(c); }, i);
    EXPECT_GE(flushed, 0);
    EXPECT_LT(flushed, renamed);
    ++renames;
    last_rename = std::max(last_rename, renamed);
  }
  EXPECT_EQ(renames, 3);
  const int folder = Find(calls, OpensFolder);
  EXPECT_GT(folder, last_rename) << "the folder is flushed before the last rename, or not at all";
  EXPECT_EQ(Find(calls, OpensFolder, folder + 1), -1) << "the folder is flushed more than once";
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
// hand, or gives it up where the write was interrupted, and ends with 128 +
// the signal; no temporary is left, and no file cut short. The writes are
// slowed down (strace holds each one back) so that the signal comes while
// the temporary is there.
TEST(Durability, AStopWhileAFileIsWrittenLeavesNoTemporary) {
  for (const char* signal : {"TERM", "HUP"}) {
    TempDir dir;
    SCOPED_TRACE(signal);
    const ProcessResult r = testing_support::RunScript(
        dir,
        std::string(Traced) +
            " -qq -o /dev/null -e trace=write -e inject=write:delay_enter=300000 $OMBRITH render "
            "--scale 2 --out x.png & "
            "tracer=$!; i=0; until ls -a | grep -q '^.ombrith-'; do i=$((i+1)); [ $i -gt 400 ] && "
            "break; sleep 0.01; done; "
            "kill -" +
            std::string(signal) +
            " $(pgrep -P $tracer); wait $tracer; echo status $?; ls -a | grep -c '^.ombrith-'; "
            "if [ -e x.png ]; then tail -c 8 x.png | od -An -c | grep -q 'I   E   N   D' && "
            "echo whole || echo cut; else echo none; fi");
    const std::string status = std::string(signal) == "TERM" ? "143" : "129";
    // The file in hand finished, or (its write interrupted) given up: never cut.
    EXPECT_TRUE(r.out == "status " + status + "\n0\nwhole\n" ||
                r.out == "status " + status + "\n0\nnone\n")
        << r.out << r.err;
  }
}

}  // namespace
