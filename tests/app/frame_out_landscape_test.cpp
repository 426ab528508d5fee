// --frame-out's pictures know the landscape they show: render --from one
// draws exactly the frame that was on the screen, or the one the next
// Display shows when the screen is in text mode, and makes the same
// landscape in every other form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output/png_file.h"
#include "render_fixture.h"
#include "shown_session.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using render_testing::Args;
using render_testing::Concat;
using shown_testing::ExpectSamePicture;
using shown_testing::SessionAfter;
using shown_testing::SettingsOf;
using testing_support::DecodePng;
using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// A session's keys after the splash, and render's options for the same
// landscape from the seed the program starts with.
struct Case {
  const char* keys;
  const char* direct;
};

// Randomize with a fixed clock, several Generates, both views, each edge
// mode, the Settings around a Display.
const Case Sessions[] = {
    {"gd", ""},
    {"rgd", "--seed 0x1E190D2D"},
    {"gggd", "--generations 3"},
    {"grgvvd", "--seed 0x1E190D2D --view flip"},
    {"gvid", "--view invert"},
    {"gvvviend", "--view flip --view invert --edges none"},
    {"ebgvvd", "--view flip --edges black"},
    {"gd{Esc}ebesd", "--edges smart"},
    {"gsrd", "--skirts rough"},
    {"srgssd", "--roughness rough --skirts smooth"},
    {"gd{Esc}srd", ""},  // the cached picture, drawn before the choice
    {"gd{Esc}srvvd", "--view flip --skirts rough"},
    {"ssgsrgd", "--seed 0xF535E187 --roughness rough"},
};

class FrameOutLandscapeTest : public ::testing::Test {
 protected:
  // The binary's --frame-out after these keys (after the splash).
  output::PngImage FrameOut(const std::string& keys, const std::string& name = "frame.png") {
    const auto r = RunOmbrith({"--ui", "headless", "--clock", shown_testing::Clock, "--keys",
                               " " + keys, "--frame-out", dir.File(name)});
    EXPECT_EQ(r.status, 3) << r.err;
    return Png(dir.File(name));
  }
  static output::PngImage Png(const std::string& path) {
    const auto image = DecodePng(ReadFile(path));
    EXPECT_TRUE(image.has_value()) << path;
    return image.value_or(output::PngImage{});
  }
  // What render makes of these options: the file named, written afresh.
  std::string Render(const std::vector<std::string>& options, const std::string& name) {
    for (const char* output : {"again.png", "direct.png", "h.csv", "h.r16", "m.obj"})
      std::filesystem::remove(dir.File(output));
    const auto r = RunOmbrith(Concat({"render"}, options));
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(dir.File(name));
  }

  TempDir dir;
};

TEST_F(FrameOutLandscapeTest, RenderFromItDrawsTheFrameThatWasShown) {
  for (const Case& c : Sessions) {
    SCOPED_TRACE(c.keys);
    const shown_testing::Session shown = SessionAfter(std::string(" ") + c.keys);
    ASSERT_TRUE(shown.screen.Graphics());
    const output::PngImage frame = FrameOut(c.keys);
    ASSERT_TRUE(std::equal(frame.pixels.begin(), frame.pixels.end(), shown.screen.frame.begin(),
                           shown.screen.frame.end()))
        << "the frame on the screen";
    EXPECT_EQ(SettingsOf(frame), shown.settings);

    Render({"--from", dir.File("frame.png"), "--out", dir.File("again.png")}, "again.png");
    const output::PngImage again = Png(dir.File("again.png"));
    ExpectSamePicture(again, frame);
    EXPECT_EQ(SettingsOf(again), SettingsOf(frame));
    // The same picture as render makes it from the program's first seed.
    Render(Concat(Args(c.direct), {"--out", dir.File("direct.png")}), "direct.png");
    ExpectSamePicture(Png(dir.File("direct.png")), frame);
  }
}

// The picture and the chunk of the frame-out after a text-mode screen are
// those of the next Display: its landscape and the picture it will draw.
TEST_F(FrameOutLandscapeTest, InTextModeItIsTheLandscapeTheNextDisplayShows) {
  for (const Case& c : Sessions) {
    std::string keys = c.keys;
    keys.pop_back();  // the last key is the Display
    SCOPED_TRACE(keys);
    const output::PngImage text = FrameOut(keys, "text.png");
    ASSERT_EQ(text.kind, output::PngKind::Rgb8);
    const std::string settings = SettingsOf(text);
    EXPECT_EQ(settings, SessionAfter(" " + keys).settings);
    const output::PngImage frame = FrameOut(c.keys);
    EXPECT_EQ(settings, SettingsOf(frame));
    Render({"--from", dir.File("text.png"), "--out", dir.File("again.png")}, "again.png");
    ExpectSamePicture(Png(dir.File("again.png")), frame);
  }
}

TEST_F(FrameOutLandscapeTest, BeforeAnyGenerateThereIsNoLandscapeToTell) {
  for (const char* keys : {"", "d", "vvsreb"}) {
    SCOPED_TRACE(keys);
    const output::PngImage frame = FrameOut(keys);
    EXPECT_EQ(frame.text, output::PictureText());
    const auto r =
        RunOmbrith({"render", "--from", dir.File("frame.png"), "--out", dir.File("never.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "ombrith render: " + dir.File("frame.png") + " is not a PNG with Ombrith-Settings\n");
  }
}

// The CSV height map, as numbers.
std::vector<int> Heights(std::string csv) {
  std::replace(csv.begin(), csv.end(), ',', ' ');
  std::istringstream in(csv);
  std::vector<int> heights;
  for (int h = 0; in >> h;) heights.push_back(h);
  return heights;
}

// The landscape itself, taken from the picture into every other form: its
// height map the program's heights, its mesh and its finer grids what
// render makes of the program's first seed.
TEST_F(FrameOutLandscapeTest, FromItTheSameLandscapeComesInAnyForm) {
  for (const Case& c : Sessions) {
    SCOPED_TRACE(c.keys);
    const shown_testing::Session shown = SessionAfter(std::string(" ") + c.keys);
    FrameOut(c.keys);
    const std::string from = dir.File("frame.png");
    EXPECT_EQ(Heights(Render({"--from", from, "--heightmap", dir.File("h.csv")}, "h.csv")),
              shown.heights);
    const std::vector<std::string> direct = Args(c.direct);
    for (const char* size : {"129", "257"}) {
      SCOPED_TRACE(size);
      const std::vector<std::string> files = {"--size",          size,          "--mesh",
                                              dir.File("m.obj"), "--heightmap", dir.File("h.r16")};
      const std::string mesh = Render(Concat({"--from", from}, files), "m.obj");
      const std::string map = ReadFile(dir.File("h.r16"));
      ASSERT_FALSE(mesh.empty() || map.empty());
      EXPECT_TRUE(Render(Concat(direct, files), "m.obj") == mesh) << "the meshes differ";
      EXPECT_TRUE(ReadFile(dir.File("h.r16")) == map) << "the height maps differ";
    }
  }
}

}  // namespace
