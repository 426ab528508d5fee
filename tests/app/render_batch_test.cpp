// Reproduction and batches: the settings a picture carries read back (and
// never more than the settings), and many landscapes in one run, each file
// what a render of that generation alone writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "app/render/commands/render.h"
#include "app/render/model/landscape.h"
#include "app/render/model/settings_chunk.h"
#include "hosts/terminal/tmux_pane.h"
#include "output/files.h"
#include "output/png_file.h"
#include "support/run_binary.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(SettingsChunk, ReadsOnlyTheRenderSettings) {
  struct Case {
    const char* text;
    bool parses;
    uint32_t seed = 0;
    const char* roughness = "normal";
    uint32_t generations = 1;
    std::vector<std::string> views = {};
    const char* edges = "smart";
  };
  const Case cases[] = {
      {"--seed 0x0000BEEF --roughness rough --generations 2 --view flip --view invert --edges "
       "black",
       true,
       0xBEEF,
       "rough",
       2,
       {"flip", "invert"},
       "black"},
      {"--seed 0x00000000 --roughness normal --generations 1 --edges smart", true},
      {"--generations 4294967295", true, 0, "normal", 4'294'967'295u},
      {"--seed 12", true, 12},
      {"--edges none --seed 0XFFFFFFFF", true, 0xFFFFFFFF, "normal", 1, {}, "none"},
      // What it may not hold: other options, however harmless on a command line.
      {"--seed 1 --out /tmp/x.png", false},
      {"--seed 1 --stats", false},
      {"--from x.png", false},
      {"--count 9", false},
      {"--seed 1 --seed 2", false},
      {"--roughness rough --roughness smooth", false},
      {"--seed 0x100000000", false},
      {"--seed -1", false},
      {"--generations 4294967296", false},
      {"--generations +3", false},
      {"--roughness bumpy", false},
      {"--view rotate", false},
      {"--seed", false},
      {"", false},
      {" --seed 1", false},
      {"--seed 1 ", false},
      {"--seed  1", false},
      {"--seed\t1", false},
      {"--seed=1", false},
      {"seed 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto settings = app::ParseSettingsChunk(c.text);
    ASSERT_EQ(settings.has_value(), c.parses);
    if (!settings) continue;
    EXPECT_EQ(settings->seed, c.seed);
    EXPECT_EQ(settings->generations, c.generations);
    // The choices as the chunk names them.
    std::string expected = "--roughness " + std::string(c.roughness) + " --generations " +
                           std::to_string(c.generations);
    for (const std::string& view : c.views) expected += " --view " + view;
    expected += " --edges " + std::string(c.edges);
    const std::string text = app::SettingsText(*settings);
    EXPECT_EQ(text.substr(text.find(" --roughness") + 1), expected);
    // What parses is written back the same way.
    const auto again = app::ParseSettingsChunk(app::SettingsText(*settings));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(app::SettingsText(*again), app::SettingsText(*settings));
  }
}

TEST(SettingsChunk, FoundInAPngUpToWhereItStands) {
  output::PngImage image;
  image.width = image.height = 1;
  image.kind = output::PngKind::Rgb8;
  image.pixels = {1, 2, 3};
  image.text = {{"Software", "Ombrith"}, {"Ombrith-Settings", "--seed 7"}};
  const std::string png = output::EncodePng(image);
  EXPECT_EQ(app::FindSettingsChunk(png), "--seed 7");
  image.text = {{"Ombrith-Settingsx", "--seed 7"}, {"Comment", "Ombrith-Settings"}};
  EXPECT_EQ(app::FindSettingsChunk(output::EncodePng(image)), std::nullopt);
  // Cut anywhere before the chunk is whole, or not a PNG at all: none.
  const std::size_t end = png.find("--seed 7") + 8;
  for (std::size_t size = 0; size < end; size += 7)
    EXPECT_EQ(app::FindSettingsChunk(png.substr(0, size)), std::nullopt) << size;
  EXPECT_EQ(app::FindSettingsChunk("GIF89a"), std::nullopt);
  std::string huge = png.substr(0, 8) + std::string("\x7F\xFF\xFF\xFFtEXt", 8);
  EXPECT_EQ(app::FindSettingsChunk(huge), std::nullopt);
}

class RenderRunTest : public testing::Test {
 protected:
  TempDir dir;
};

TEST_F(RenderRunTest, FromRendersThePictureAgainAndOptionsBesideItWin) {
  const std::string first = dir.File("first.png");
  ASSERT_EQ(RunOmbrith({"render", "--seed", "0xABCDEF", "--roughness", "smooth", "--generations",
                        "3", "--view", "flip", "--edges", "black", "--out", first})
                .status,
            0);
  ASSERT_EQ(RunOmbrith({"render", "--from", first, "--out", dir.File("again.png")}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("again.png")), ReadFile(first));
  // The height map carries the settings too.
  ASSERT_EQ(RunOmbrith({"render", "--from", first, "--heightmap", dir.File("h.png")}).status, 0);
  ASSERT_EQ(
      RunOmbrith({"render", "--from", dir.File("h.png"), "--out", dir.File("from-map.png")}).status,
      0);
  EXPECT_EQ(ReadFile(dir.File("from-map.png")), ReadFile(first));

  struct Case {
    std::vector<std::string> beside;
    std::vector<std::string> direct;
  };
  const Case cases[] = {
      {{"--edges", "none"},
       {"--seed", "0xABCDEF", "--roughness", "smooth", "--generations", "3", "--view", "flip",
        "--edges", "none"}},
      {{"--view", "invert"},
       {"--seed", "0xABCDEF", "--roughness", "smooth", "--generations", "3", "--view", "invert",
        "--edges", "black"}},
      {{"--seed", "5", "--generations", "1"},
       {"--seed", "5", "--roughness", "smooth", "--view", "flip", "--edges", "black"}},
      {{"--roughness", "rough", "--scale", "2"},
       {"--seed", "0xABCDEF", "--roughness", "rough", "--generations", "3", "--view", "flip",
        "--edges", "black", "--scale", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beside[0]);
    std::vector<std::string> from = {"render", "--from", first, "--out", dir.File("o.png")};
    from.insert(from.end(), c.beside.begin(), c.beside.end());
    std::vector<std::string> direct = {"render", "--out", dir.File("d.png")};
    direct.insert(direct.end(), c.direct.begin(), c.direct.end());
    ASSERT_EQ(RunOmbrith(from).status, 0);
    ASSERT_EQ(RunOmbrith(direct).status, 0);
    EXPECT_EQ(ReadFile(dir.File("o.png")), ReadFile(dir.File("d.png")));
  }
}

TEST_F(RenderRunTest, FromRefusesPicturesWithoutSettingsThatParse) {
  output::PngImage image;
  image.width = image.height = 1;
  image.kind = output::PngKind::Rgb8;
  image.pixels = {1, 2, 3};
  auto write_png = [&](const std::string& name,
                       std::vector<std::pair<std::string, std::string>> text) {
    image.text = std::move(text);
    const std::string bytes = output::EncodePng(image);
    std::string error;
    EXPECT_TRUE(output::WriteOutputFile(dir.File(name), bytes, error)) << error;
    return dir.File(name);
  };
  const std::vector<std::string> refused = {
      write_png("plain.png", {{"Software", "Ombrith"}}),
      write_png("bad.png", {{"Ombrith-Settings", "--seed 1 --out /tmp/elsewhere.png"}}),
      write_png("empty.png", {{"Ombrith-Settings", ""}}),
      dir.File("missing.png"),
      dir.path(),
  };
  {
    std::string error;
    ASSERT_TRUE(output::WriteOutputFile(dir.File("text.png"), "not a picture\n", error));
  }
  std::vector<std::string> all = refused;
  all.push_back(dir.File("text.png"));
  for (const std::string& path : all) {
    SCOPED_TRACE(path);
    const auto r = RunOmbrith({"render", "--from", path, "--out", dir.File("never.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrith render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
  EXPECT_FALSE(std::filesystem::exists("/tmp/elsewhere.png"));
}

// Each file of a batch is what a render of that generation alone writes,
// whatever the number of workers; statistics come one line a landscape, in order.
TEST_F(RenderRunTest, BatchFilesAreThoseOfSingleRenders) {
  const std::vector<std::string> settings = {"--seed", "0x1234", "--roughness",
                                             "rough",  "--view", "flip"};
  auto with = [&settings](std::vector<std::string> args) {
    args.insert(args.end(), settings.begin(), settings.end());
    return args;
  };
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::create_directory(dir.File(jobs));
    const std::string base = dir.File(jobs) + "/";
    const auto batch =
        RunOmbrith(with({"render", "--generations", "4", "--count", "5", "--jobs", jobs, "--stats",
                         "--out", base + "land-{n}.png", "--heightmap", base + "h-{seed}.r16",
                         "--heightmap", base + "h-{n}.json", "--mesh", base + "m-{n}-{seed}.obj"}));
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "");  // not a terminal: no progress
    std::string lines;
    for (uint32_t n = 4; n <= 8; ++n) {
      SCOPED_TRACE(n);
      const auto single = RunOmbrith(
          with({"render", "--generations", std::to_string(n), "--stats", "--out", dir.File("s.png"),
                "--heightmap", dir.File("s.r16"), "--mesh", dir.File("s.obj")}));
      ASSERT_EQ(single.status, 0);
      lines += single.out;
      const auto generation_seed =
          single.out.substr(single.out.find("\"generation_seed\": \"0x") + 22, 8);
      EXPECT_EQ(ReadFile(base + "land-" + std::to_string(n) + ".png"), ReadFile(dir.File("s.png")));
      EXPECT_EQ(ReadFile(base + "h-" + generation_seed + ".r16"), ReadFile(dir.File("s.r16")));
      EXPECT_EQ(ReadFile(base + "h-" + std::to_string(n) + ".json"), single.out);
      EXPECT_EQ(ReadFile(base + "m-" + std::to_string(n) + "-" + generation_seed + ".obj"),
                ReadFile(dir.File("s.obj")));
    }
    EXPECT_EQ(batch.out, lines);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base),
                            std::filesystem::directory_iterator()),
              5 * 4);
  }
}

TEST_F(RenderRunTest, BatchNamesNeedAField) {
  const std::vector<std::vector<std::string>> bad = {
      {"render", "--count", "2", "--out", "land.png"},
      {"render", "--count", "2", "--out", "-"},
      {"render", "--count", "2", "--out", "land-{n}.png", "--heightmap", "h.csv"},
      {"render", "--count", "2", "--mesh", "m{N}.glb"},
      {"render", "--count", "0", "--stats"},
      {"render", "--count", "2", "--generations", "4294967295", "--stats"},
      {"render", "--count", "2", "--jobs", "0", "--stats"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[1] + " " + args[2] + " " + args[3]);
    const auto r = RunOmbrith(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists("land.png"));
  // One landscape needs no field, and may still have one.
  ASSERT_EQ(RunOmbrith({"render", "--count", "1", "--out", dir.File("one-{n}-{seed}.png")}).status,
            0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("one-1-00000000.png")));
}

// However many workers find the folder gone, the batch says so once.
TEST_F(RenderRunTest, BatchThatCannotWriteSaysSoOnce) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const auto r = RunOmbrith({"render", "--count", "40", "--jobs", jobs, "--stats", "--out",
                               dir.File("gone/l-{n}.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("ombrith render: cannot write " + dir.File("gone/l-"), 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");  // no landscape was finished
  }
}

// What a FIFO's writer writes until it closes it, read without waiting for
// one to come; nullopt when none has written and closed it by the deadline.
std::optional<std::string> ReadFifo(const std::string& path,
                                    std::chrono::steady_clock::time_point deadline) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string text;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // Until a writer has come, the FIFO reports nothing: not even its end.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EAGAIN) {
      ::close(fd);
      return text;
    }
  }
  ::close(fd);
  return std::nullopt;
}

// A worker held up (here, opening a FIFO nobody reads yet) holds up none of
// the others: the batch keeps taking their reports, more than a pipe holds,
// and they finish everything else meanwhile. Whatever the batch does, the
// test ends: the FIFO is read with a deadline, and the batch is killed with
// its workers when it does not end in time.
TEST_F(RenderRunTest, BatchGoesOnPastAWorkerThatIsHeldUp) {
  using namespace std::chrono_literals;
  constexpr int Count = 400;  // about four pipes' worth of statistics lines
  const std::string held = dir.File("h-1.json");
  ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
  const std::string count = std::to_string(Count);
  testing_support::SpawnOptions options;
  options.own_group = true;
  testing_support::ChildProcess batch(
      {testing_support::OmbrithBinary(), "render", "--count", count, "--jobs", "2", "--stats",
       "--heightmap", dir.File("h-{n}.json")},
      options);
  ASSERT_TRUE(batch.Started());

  const std::string last = dir.File("h-" + count + ".json");
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (!std::filesystem::exists(last) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(std::filesystem::exists(last)) << "the other worker stopped";
  // Now the held-up worker may go on, and the batch ends as usual.
  const std::optional<std::string> first = ReadFifo(held, std::chrono::steady_clock::now() + 30s);
  const testing_support::ProcessResult r = batch.Finish(30s);
  EXPECT_FALSE(r.timed_out) << "the batch did not end";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), Count);
  ASSERT_TRUE(first.has_value()) << "nothing was written to the held-up worker's file";
  EXPECT_FALSE(first->empty());
  EXPECT_EQ(r.out.substr(0, first->size()), *first);  // the first generation's line, still first
}

// As a user meets it in a terminal: a progress bar on standard error while
// the batch runs; Ctrl+C stops it with only whole files left.
TEST_F(RenderRunTest, BatchInATerminalShowsProgressAndStopsOnCtrlC) {
  // The shell waits through Ctrl+C, as an interactive one does.
  const std::string command = "trap : INT; " + testing_support::OmbrithBinary() +
                              " render --count 100000 --jobs 2 --mesh '" + dir.File("m-{n}.glb") +
                              "'; echo status $?; sleep 60";
  terminal_testing::TmuxPane pane(100, 10, command);
  ASSERT_TRUE(pane.WaitFor(
      [](const std::string& text) {
        return text.find("/100000") != std::string::npos && text.find(" left") != std::string::npos;
      },
      std::chrono::seconds(20)))
      << pane.Text();
  const std::string bar = pane.Text();
  EXPECT_NE(bar.find("[--"), std::string::npos) << bar;
  EXPECT_NE(bar.find("/s "), std::string::npos) << bar;
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitForText("status 130", std::chrono::seconds(20))) << pane.Text();
  EXPECT_NE(pane.Text().find("ombrith render: stopped after "), std::string::npos) << pane.Text();
  // Every file there is whole: the validator's reader is not needed to see a
  // glb's length field match its size.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    const std::string name = entry.path().filename();
    ASSERT_EQ(name.rfind("m-", 0), 0u) << name;
    ASSERT_EQ(name.substr(name.size() - 4), ".glb") << name;
    const std::string bytes = ReadFile(entry.path());
    ASSERT_GE(bytes.size(), 12u);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 8, 4);
    EXPECT_EQ(length, bytes.size()) << name;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
