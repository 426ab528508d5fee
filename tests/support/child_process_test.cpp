// The tests' way of running programs: what goes in, what comes out, the
// status as a shell gives it, and a child that does not end is killed, with
// what it started when asked.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::ProcessResult;
using testing_support::Sink;
using testing_support::SpawnOptions;

TEST(ChildProcess, StatusIsTheExitCodeOr128PlusTheSignal) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProcessResult r = testing_support::Run({"sh", "-c", c.script});
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.timed_out);
  }
  EXPECT_EQ(testing_support::Run({"/no/such/program"}).status, -1);
}

TEST(ChildProcess, InputOutputEnvironmentAndFolder) {
  testing_support::TempDir dir;
  SpawnOptions options;
  options.input = std::string("line one\nline two\n", 18);
  const ProcessResult copied = testing_support::Run({"sh", "-c", "cat; echo to-err >&2"}, options);
  EXPECT_EQ(copied.out, "line one\nline two\n");
  EXPECT_EQ(copied.err, "to-err\n");

  std::ofstream(dir.File("in")) << "from a file";
  options = {};
  options.input_path = dir.File("in");
  EXPECT_EQ(testing_support::Run({"cat"}, options).out, "from a file");
  EXPECT_EQ(testing_support::Run({"cat"}).out, "");  // /dev/null

  // A variable given replaces the inherited one; one unset is gone.
  ::setenv("OMBRITH_CHILD_A", "inherited", 1);
  ::setenv("OMBRITH_CHILD_B", "inherited", 1);
  options = {};
  options.env = {"OMBRITH_CHILD_A=given", "OMBRITH_CHILD_C=new"};
  options.unset = {"OMBRITH_CHILD_B"};
  options.dir = dir.path();
  EXPECT_EQ(
      testing_support::Run({"sh", "-c", "env | grep ^OMBRITH_CHILD_ | sort; pwd"}, options).out,
      "OMBRITH_CHILD_A=given\nOMBRITH_CHILD_C=new\n" + dir.path() + "\n");
  ::unsetenv("OMBRITH_CHILD_A");
  ::unsetenv("OMBRITH_CHILD_B");

  // Output added to a file, or thrown away.
  options = {};
  options.out = Sink::AppendTo(dir.File("log"));
  options.err = Sink::Discard();
  testing_support::Run({"sh", "-c", "echo one; echo lost >&2"}, options);
  const ProcessResult again =
      testing_support::Run({"sh", "-c", "echo two; echo lost >&2"}, options);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(testing_support::ReadFile(dir.File("log")), "one\ntwo\n");
}

// Whether a process is gone (or only waits to be reaped by whoever adopted it).
bool Gone(const std::string& pid) {
  const std::string stat = testing_support::ReadFile("/proc/" + pid + "/stat");
  return stat.empty() || stat.find(") Z ") != std::string::npos;
}

TEST(ChildProcess, OneThatDoesNotEndInTimeIsKilledWithWhatItStarted) {
  testing_support::TempDir dir;
  SpawnOptions options;
  options.own_group = true;
  options.timeout = std::chrono::milliseconds(300);
  // The shell starts a sleep of its own and says which, then waits for it.
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = testing_support::Run(
      {"sh", "-c", "sleep 60 & echo $! >'" + dir.File("pid") + "'; wait"}, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.status, 128 + SIGKILL);
  std::string pid = testing_support::ReadFile(dir.File("pid"));
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Gone(pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Gone(pid)) << "the sleep it started still runs";
}

TEST(ChildProcess, ALeftRunningChildIsStoppedWhenItGoes) {
  std::string pid;
  {
    testing_support::ChildProcess child({"sleep", "60"});
    ASSERT_TRUE(child.Started());
    EXPECT_FALSE(child.ExitStatus().has_value());
    EXPECT_FALSE(child.WaitFor(std::chrono::milliseconds(50)));
    pid = std::to_string(child.Pid());
  }
  EXPECT_TRUE(Gone(pid));
  testing_support::ChildProcess child({"sh", "-c", "exit 7"});
  ASSERT_TRUE(child.WaitFor(std::chrono::seconds(30)));
  EXPECT_EQ(child.ExitStatus(), 7);
}

}  // namespace
