// Where `ombrith` finds its front ends: from the real folder of the binary,
// so a copy without its modules still draws, and says what it looked for;
// and which of them it starts: those of its own build only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OmbrithBinary;
using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::TempDir;

// A copy of the binary alone in a folder of its own, bin/ under a fresh tree.
class LoneBinary : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin());
    fs::copy_file(OmbrithBinary(), binary());
  }
  std::string bin() const { return tree_.File("bin"); }
  std::string binary() const { return bin() + "/ombrith"; }

 private:
  TempDir tree_;
};

TEST_F(LoneBinary, StillRenders) {
  TempDir out;
  const auto r = RunBinary(binary(), {"render", "--out", out.File("x.png")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(out.File("x.png")).substr(1, 3), "PNG");
}

TEST_F(LoneBinary, SaysInOneLineThatAFrontEndCannotBeFoundAndWhere) {
  const std::string folders =
      bin() + " or " + fs::path(bin()).parent_path().string() + "/lib/ombrith";
  const struct {
    const char* ui;
    std::string line;
  } cases[] = {
      {"window",
       "ombrith: the window front end cannot be found: there is no ombrith-window.so in " +
           folders + " (ombrith render and --ui headless need none)\n"},
      {"terminal",
       "ombrith: the terminal front end cannot be found: there is no ombrith-terminal.so in " +
           folders + " (ombrith render and --ui headless need none)\n"},
      {"auto",
       "ombrith: no front end can be found: there is no ombrith-window.so or ombrith-terminal.so "
       "in " +
           folders + " (ombrith render and --ui headless need none)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ui);
    const auto r = RunBinary(binary(), {"--ui", c.ui});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
}

// A module of another build is refused before anything of it is called (its
// entry would crash the process), in one line that says which build it is
// from and which this is, with status 2, as for a module that cannot be loaded.
TEST_F(LoneBinary, RefusesAFrontEndOfAnotherBuildInOneLine) {
  const fs::path modules = fs::canonical(OmbrithBinary()).parent_path() / "test_modules";
  std::string ours = RunBinary(binary(), {"--version"}).out;  // "ombrith 1.0.0"
  ASSERT_EQ(ours.substr(0, 8), "ombrith ");
  ours = ours.substr(8, ours.find('\n') - 8);
  const struct {
    const char* module;
    std::string from;
  } builds[] = {
      {"other_version.so", "ombrith 0.9.0"},
      {"other_types.so", "a build of ombrith " + ours + " with other shared types"},
      {"unnamed_build.so", "another build of ombrith"},
  };
  for (const auto& build : builds) {
    for (const std::string ui : {"window", "terminal"}) {
      SCOPED_TRACE(ui + " from " + build.module);
      const std::string module = bin() + "/ombrith-" + ui + ".so";
      fs::copy_file(modules / build.module, module);
      const auto r = RunBinary(binary(), {"--ui", ui});
      fs::remove(module);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "ombrith: the " + ui + " front end in " + module + " is from " + build.from +
                           "; this is ombrith " + ours + "\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

// Modules that are there but cannot be loaded (a library of theirs missing,
// or, here, files that are no modules at all) are said as such, each with
// the loader's reason: that none "can be found" would not be true.
TEST_F(LoneBinary, SaysWhyModulesThatAreThereCannotBeLoaded) {
  for (const std::string ui : {"window", "terminal"}) {
    std::ofstream(bin() + "/ombrith-" + ui + ".so") << "not a module\n";
  }
  const auto r = RunBinary(binary(), {"--ui", "auto"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(
      r.err.rfind("ombrith: the window front end cannot be loaded: " + bin() + "/ombrith-window.so",
                  0),
      0u)
      << r.err;
  EXPECT_NE(
      r.err.find("; the terminal front end cannot be loaded: " + bin() + "/ombrith-terminal.so"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("can be found"), std::string::npos) << r.err;
}

TEST_F(LoneBinary, RunsHeadless) {
  const auto r = RunBinary(binary(), {"--ui", "headless", "--keys", " q{Enter}"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// Started through a link from another folder, the binary looks beside its
// real self: the terminal module is found and loaded, and it is the missing
// terminal (standard input is /dev/null) that it reports.
TEST(FrontEndLookup, FollowsALinkToTheRealBinary) {
  TempDir dir;
  const std::string link = dir.File("ombrith");
  fs::create_symlink(fs::canonical(OmbrithBinary()), link);
  if (!fs::exists(fs::canonical(OmbrithBinary()).parent_path() / "ombrith-terminal.so")) {
    GTEST_SKIP() << "no terminal front end in this build";
  }
  const auto r = RunBinary(link, {"--ui", "terminal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("cannot be found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
}

}  // namespace
