// --screen-out and --frame-out together: refused before the program runs
// when both would land in one place, and each written, or told of, on its
// own when one cannot be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

TEST(HeadlessOutputs, BothInOnePlaceAreRefusedBeforeRunning) {
  TempDir dir;
  const std::string shot = dir.File("shot");
  struct Case {
    std::string screen, frame, where;
  };
  const Case cases[] = {
      {"-", "-", "standard output"},
      {"/dev/stdout", "-", "standard output"},
      {"-", "/dev/fd/1", "standard output"},
      {"/proc/self/fd/1", "/dev/stdout", "standard output"},
      {shot, dir.path() + "/./shot", dir.path() + "/./shot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen + " " + c.frame);
    const auto r = RunOmbrith(
        {"--ui", "headless", "--keys", " g", "--screen-out", c.screen, "--frame-out", c.frame});
    EXPECT_EQ(r.status, platform::ExitUsage);
    EXPECT_EQ(r.err, "ombrith: --screen-out and --frame-out would both write to " + c.where +
                         ": give each a file of its own\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(shot));
  }
  // Apart, standard output and a file are as good as ever.
  const auto apart =
      RunOmbrith({"--ui", "headless", "--keys", " g", "--screen-out", "-", "--frame-out", shot});
  EXPECT_EQ(apart.status, platform::ExitScriptUsedUp) << apart.err;
  EXPECT_NE(apart.out.find("Generate"), std::string::npos);
  EXPECT_TRUE(testing_support::DecodePng(ReadFile(shot)).has_value());
}

// A screen that cannot be written does not keep the frame from being
// written; each failure is a line of its own, and the status says it.
TEST(HeadlessOutputs, EachOutputIsWrittenOrToldOfOnItsOwn) {
  TempDir dir;
  const std::string nowhere = dir.File("none/screen.txt");
  const std::string frame = dir.File("frame.png");
  const auto one = RunOmbrith(
      {"--ui", "headless", "--keys", " g", "--screen-out", nowhere, "--frame-out", frame});
  EXPECT_EQ(one.status, platform::ExitIoError);
  EXPECT_EQ(one.err, "ombrith: cannot write " + nowhere + ": No such file or directory\n");
  EXPECT_TRUE(testing_support::DecodePng(ReadFile(frame)).has_value());

  const std::string no_frame = dir.File("none/frame.png");
  const auto both = RunOmbrith(
      {"--ui", "headless", "--keys", " g", "--screen-out", nowhere, "--frame-out", no_frame});
  EXPECT_EQ(both.status, platform::ExitIoError);
  EXPECT_EQ(both.err, "ombrith: cannot write " + nowhere + ": No such file or directory\n" +
                          "ombrith: cannot write " + no_frame + ": No such file or directory\n");
}

}  // namespace
