// Where the program's pictures go, as a user meets it through the binary:
// /dev/stdout, a device in the way, a read-only folder, a terminal, a name
// of the wrong kind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/png_file.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using testing_support::OmbrithBinary;
using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A shell script run in a mount namespace of its own, so that what it mounts
// (over /dev/null, say) is gone when it ends; $OMBRITH is the binary. Its
// standard output is what it prints; nullopt when there is no such namespace.
std::optional<std::string> InPrivateMounts(const std::string& script) {
  if (std::system("unshare -m true 2>/dev/null") != 0) return std::nullopt;
  TempDir dir;
  const std::string command = "OMBRITH='" + OmbrithBinary() + "' unshare -m sh -euc '" + script +
                              "' >" + dir.File("out") + " 2>&1";
  const int status = std::system(command.c_str());
  return ReadFile(dir.File("out")) + "status " + std::to_string(WEXITSTATUS(status)) + "\n";
}

TEST(OutputTargets, DevStdoutIsStandardOutputItself) {
  const auto named = RunOmbrith({"render", "--out", "/dev/stdout"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(testing_support::DecodePng(named.out).has_value());
  EXPECT_EQ(named.out, RunOmbrith({"render", "--out", "-"}).out);
  // A frame too.
  const auto frame =
      RunOmbrith({"--ui", "headless", "--keys", "{Space}gd", "--frame-out", "/dev/stdout"});
  EXPECT_TRUE(testing_support::DecodePng(frame.out).has_value()) << frame.err;
}

// /dev/null stays the null device: a stand-in for it, mounted over it in a
// namespace of the test's own, so that a fault cannot take the machine's.
TEST(OutputTargets, DevNullStaysADevice) {
  const auto out = InPrivateMounts(
      "mount -t tmpfs none /mnt; mknod /mnt/null c 1 3; mount --bind /mnt/null /dev/null; "
      "$OMBRITH render --out /dev/null; "
      "stat -c %F /dev/null /mnt/null; ls /mnt");
  if (!out) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(*out, "character special file\ncharacter special file\nnull\nstatus 0\n");
}

TEST(OutputTargets, ReadOnlyFolderIsAnIoErrorAndTheFileStays) {
  const auto out = InPrivateMounts(
      "mount -t tmpfs none /mnt; echo old >/mnt/x.png; mount -o remount,ro /mnt; "
      "$OMBRITH render --out /mnt/x.png || echo failed $?; cat /mnt/x.png; ls -A /mnt");
  if (!out) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(*out,
            "ombrith render: cannot write /mnt/x.png: Read-only file system\nfailed "
            "1\nold\nx.png\nstatus 0\n");
}

// Runs the binary with its standard output on a pseudo-terminal; returns the
// status, its standard error, and whatever reached the terminal.
struct TerminalRun {
  int status = -1;
  std::string err;
  std::string screen;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  ::fcntl(master, F_SETFD, FD_CLOEXEC);  // the terminal's other end stays the test's
  std::vector<std::string> argv{OmbrithBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  testing_support::SpawnOptions options;
  options.out = testing_support::Sink::Onto(slave);
  const testing_support::ProcessResult result = testing_support::Run(argv, options);
  TerminalRun run;
  run.status = result.status;
  run.err = result.err;
  ::close(slave);
  pollfd p{master, POLLIN, 0};
  char buffer[4096];
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    run.screen.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  return run;
}

TEST(OutputTargets, NoPictureOntoATerminal) {
  const std::vector<std::vector<std::string>> cases = {
      {"render", "--out", "-"},
      {"render", "--out", "/dev/stdout"},
      {"render", "--out", "/dev/fd/1"},
      {"render", "--out", "-", "--heightmap", "h.csv"},
      {"--ui", "headless", "--frame-out", "-"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2]);
    const TerminalRun run = RunOnTerminal(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
    EXPECT_EQ(run.screen, "");
  }
  // Text is fine there.
  const TerminalRun stats = RunOnTerminal({"render", "--stats"});
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.screen.find("seed_after"), std::string::npos);
}

TEST(OutputTargets, PicturesGoToPngNamesOnly) {
  TempDir dir;
  const std::vector<std::vector<std::string>> refused = {
      {"render", "--out", dir.File("x.jpg")},
      {"render", "--out", dir.File("x.png.bmp")},
      {"--ui", "headless", "--frame-out", dir.File("f.gif")},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args.back());
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("PNG"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(".png"), std::string::npos) << r.err;
  }
  for (const char* name : {"X.PNG", "picture"}) {
    const auto r = RunOmbrith({"render", "--out", dir.File(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing_support::DecodePng(ReadFile(dir.File(name))).has_value()) << name;
  }
}

}  // namespace
