// A batch as things go wrong around it: a worker killed, a folder in the
// way, stop signals of every kind, a FIFO that no one opens, standard output
// that no one reads, a parent killed, too few descriptors, a file size
// limit. Every failure is said, no temporary is left, and memory does not
// grow with the count.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

using testing_support::ProcessResult;
using testing_support::RunBinary;
using testing_support::TempDir;

// A batch of every generation there is keeps only what its workers have in
// hand: stopped after the same 20,000 landscapes, its memory is that of a
// batch of 40,000, and a stop ends it with 128 + the signal.
TEST(BatchFailures, MemoryDoesNotGrowWithTheCount) {
  long peak[2] = {0, 0};
  const char* counts[2] = {"40000", "4294967295"};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    SCOPED_TRACE(counts[i]);
    const ProcessResult r = testing_support::RunScript(
        dir,
        "$OMBRITH render --count " + std::string(counts[i]) +
            " --jobs 2 --stats > stats 2> err & pid=$!; "
            "until_true '[ $(wc -l < stats) -gt 20000 ]' || echo slow; "
            "grep VmHWM /proc/$pid/status; kill -TERM $pid; wait $pid; echo status $?; cat err");
    EXPECT_NE(r.out.find("status 143"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ombrith render: stopped after "), std::string::npos) << r.out;
    const std::size_t at = r.out.find("VmHWM:");
    ASSERT_NE(at, std::string::npos) << r.out;
    peak[i] = std::stol(r.out.substr(at + 6));
  }
  // A vector a landscape would be 100 GB of the larger count's.
  EXPECT_LT(peak[1], peak[0] + 8 * 1024) << peak[0] << " kB, then " << peak[1] << " kB";
}

// A worker killed with SIGKILL (by a user, the kernel out of memory): the
// landscape it had in hand is made again, and the batch says so.
TEST(BatchFailures, ALandscapeWhoseWorkerIsKilledIsMadeAgain) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "mkdir d; $OMBRITH render --count 3000 --jobs 4 --stats --heightmap 'd/{n}.json' > "
      "stats & pid=$!; "
      "until_true '[ $(ls d | wc -l) -gt 500 ]'; kill -KILL $(pgrep -P $pid | head -n 1); "
      "wait $pid; echo status $?; ls d | wc -l; wc -l < stats; "
      "i=1; while read -r line; do case $line in *\"\\\"generation\\\": $i,\"*) ;; *) echo "
      "out of order at $i; break;; esac; "
      "i=$((i+1)); done < stats");
  EXPECT_EQ(r.out, "status 0\n3000\n3000\n") << r.out << r.err;
  // Said once, if the worker had one in hand (it nearly always has).
  EXPECT_LE(testing_support::Occurrences(r.err, "\n"), 1) << r.err;
  if (!r.err.empty()) {
    EXPECT_NE(
        r.err.find(
            "ombrith render: a worker was killed by signal 9 (Killed) while making generation "),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; it is made again"), std::string::npos) << r.err;
  }
}

// A landscape that kills its worker again is not tried a third time: the
// batch stops with the files and the lines of the others it finished.
TEST(BatchFailures, ALandscapeThatKillsItsWorkerTwiceStopsTheBatch) {
  TempDir dir;
  // Generation 2's height map is a FIFO no one reads: its worker waits there
  // until it is killed.
  const ProcessResult r = testing_support::RunScript(
      dir,
      "mkfifo 2.json; $OMBRITH render --count 3 --jobs 1 --stats --heightmap '{n}.json' > stats & "
      "pid=$!; "
      "for round in 1 2; do until_true '[ -n \"$(pgrep -P $pid)\" ] && [ -f 1.json ]'; sleep 0.3; "
      "kill -KILL $(pgrep -P $pid); done; "
      "wait $pid; echo status $?; ls; wc -l < stats");
  EXPECT_EQ(r.out, "status 1\n1.json\n2.json\nstats\n1\n") << r.out << r.err;
  EXPECT_NE(
      r.err.find(
          "a worker was killed by signal 9 (Killed) while making generation 2; it is made again\n"),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("ombrith render: generation 2 could not be made: its worker was killed by "
                       "signal 9 (Killed), twice\n"),
            std::string::npos)
      << r.err;
}

// The batch's counter does not wrap after a failure: with generation 200's
// name a folder, every other file is written once, and the batch ends.
TEST(BatchFailures, AFailureEndsTheBatchWithoutGoingRoundAgain) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "mkdir -p d/x200.png; ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" timeout 60 strace -f "
      "-qq -e trace=rename -o renames "
      "$OMBRITH render --count 4294967295 --jobs 6 --out 'd/x{n}.png'; echo status $?; "
      "grep -c 'x1.png\"' renames");
  EXPECT_EQ(r.out, "status 1\n1\n") << r.out << r.err;
  EXPECT_NE(r.err.find("ombrith render: cannot write d/x200.png: Is a directory"),
            std::string::npos)
      << r.err;
}

// Every signal that asks a process to stop stops the batch the same way:
// the landscapes in hand finished, 128 + the signal, and no temporary left.
TEST(BatchFailures, EveryStopSignalLeavesOnlyWholeFiles) {
  for (const char* signal : {"HUP", "TERM", "INT", "USR1"}) {
    TempDir dir;
    SCOPED_TRACE(signal);
    const ProcessResult r = testing_support::RunScript(
        dir,
        "mkdir d; setsid env --default-signal=INT $OMBRITH render --count 100000 --jobs 3 "
        "--scale 4 --out 'd/{n}.png' & pid=$!; "
        "until_true '[ $(ls d | wc -l) -gt 30 ]'; kill -" +
            std::string(signal) +
            " $pid; wait $pid; echo status $?; ls -a d | grep -c ombrith- ; "
            "for f in d/*.png; do tail -c 8 $f | od -An -c | grep -q 'I   E   N   D' || echo "
            "cut $f; done");
    const std::string status = std::string("status ") + (std::string(signal) == "HUP"    ? "129"
                                                         : std::string(signal) == "TERM" ? "143"
                                                         : std::string(signal) == "INT"  ? "130"
                                                                                         : "138");
    EXPECT_EQ(r.out, status + "\n0\n") << r.out << r.err;
    EXPECT_NE(r.err.find("ombrith render: stopped after "), std::string::npos) << r.err;
  }
}

// A batch started with Ctrl+C ignored (a background job of a script) keeps
// it ignored; a SIGTERM still stops it.
TEST(BatchFailures, AnIgnoredInterruptStaysIgnored) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "trap '' INT; $OMBRITH render --count 1000000 --jobs 2 --stats > stats & pid=$!; "
      "until_true '[ -s stats ]'; kill -INT $pid; sleep 0.5; kill -0 $pid && echo still going; "
      "kill -TERM $pid; wait $pid; echo status $?");
  EXPECT_EQ(r.out, "still going\nstatus 143\n") << r.out << r.err;
}

// Ctrl+C while a worker waits to open a FIFO that no one reads: the batch
// stops as it always does, with no word of an interrupted call.
TEST(BatchFailures, AStopWhileAWorkerWaitsOnAFifoIsAStop) {
  TempDir dir;
  const ProcessResult r =
      testing_support::RunScript(dir,
                                 "mkfifo 1.json; setsid env --default-signal=INT $OMBRITH render "
                                 "--count 5 --jobs 2 --heightmap '{n}.json' & pid=$!; "
                                 "until_true '[ -f 5.json ]'; sleep 0.2; kill -INT -$pid; wait "
                                 "$pid; echo status $?; ls | wc -l");
  EXPECT_EQ(r.out, "status 130\n5\n") << r.out << r.err;
  EXPECT_EQ(r.err, "ombrith render: stopped after 4 of 5 landscapes\n");
}

// With standard output held up (--stats | less, and less not reading),
// Ctrl+C still stops the batch at once.
TEST(BatchFailures, AStopWhileStandardOutputIsHeldUp) {
  TempDir dir;
  // The shell holds the FIFO open for reading and never reads it.
  const ProcessResult r =
      testing_support::RunScript(dir,
                                 "mkfifo out; exec 3<>out; "
                                 "setsid env --default-signal=INT $OMBRITH render --count 1000000 "
                                 "--jobs 2 --stats > out & pid=$!; "
                                 "sleep 1; kill -INT -$pid; wait $pid; echo status $?; exec 3>&-");
  EXPECT_EQ(r.out, "status 130\n") << r.out << r.err;
  EXPECT_NE(r.err.find("ombrith render: stopped after "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot write"), std::string::npos) << r.err;
}

// A worker whose batch was killed (SIGKILL, which no one can catch) ends
// with it, even while it waits on a FIFO.
TEST(BatchFailures, WorkersEndWithTheirBatch) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "mkfifo 1.json; $OMBRITH render --count 5 --jobs 2 --heightmap '{n}.json' & pid=$!; "
      "until_true '[ -f 5.json ]'; workers=$(pgrep -P $pid); kill -KILL $pid; "
      "until_true '! ps -p $(echo $workers | tr \" \" ,) > /dev/null' && echo ended; ls -a | "
      "grep -c ombrith-");
  EXPECT_EQ(r.out, "ended\n0\n") << r.out << r.err;
}

// The default number of workers is the processors the batch may run on.
TEST(BatchFailures, WorkersAreAsManyAsTheProcessorsItMayUse) {
  TempDir dir;
  const ProcessResult r = testing_support::RunScript(
      dir,
      "taskset -c 0 $OMBRITH render --count 1000000 --stats > stats & pid=$!; "
      "until_true '[ -s stats ]'; pgrep -P $pid | wc -l; kill -TERM $pid; wait $pid");
  EXPECT_EQ(r.out, "1\n") << r.out << r.err;
}

TEST(BatchFailures, TooFewDescriptorsAreSaid) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's run time takes descriptors before the program's first "
                  "line, which so low a limit does not leave it";
#endif
  TempDir dir;
  // The limit is the second free descriptor: room for the one the loader
  // takes for a moment, not for a worker's pipe.
  const ProcessResult r = testing_support::RunScript(
      dir,
      "n=0; free=0; while :; do [ -e /proc/$$/fd/$n ] || { free=$((free + 1)); "
      "[ $free -eq 2 ] && break; }; n=$((n + 1)); done; ulimit -n $n; "
      "$OMBRITH render --count 30 --stats; echo status $?");
  EXPECT_EQ(r.out, "status 1\n") << r.out;
  EXPECT_EQ(r.err, "ombrith render: cannot start the batch's workers: Too many open files\n");
}

// A file size limit (ulimit -f) is an error of the write, said as such,
// and leaves no temporary; in a batch and in a single render.
TEST(BatchFailures, AFileSizeLimitIsAWriteError) {
  for (const char* count : {"1", "4"}) {
    TempDir dir;
    SCOPED_TRACE(count);
    const ProcessResult r = testing_support::RunScript(
        dir, "ulimit -f 4; $OMBRITH render --count " + std::string(count) +
                 " --scale 8 --out 'p{n}.png'; echo status $?; ls -a | grep -c ombrith-");
    EXPECT_EQ(r.out, "status 1\n0\n") << r.out << r.err;
    EXPECT_NE(r.err.find(": File too large"), std::string::npos) << r.err;
  }
}

}  // namespace
