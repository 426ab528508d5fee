// render --skirts: the picture of a landscape whose skirts were drawn with
// another roughness than it was made with (a Settings choice between
// Generate and Display), as the program shows it, in the chunk and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/render/model/settings.h"
#include "app/render/model/settings_chunk.h"
#include "render_fixture.h"
#include "shown_session.h"
#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

using render_testing::Args;
using render_testing::Concat;
using shown_testing::SessionAfter;
using shown_testing::SettingsOf;
using testing_support::DecodePng;
using testing_support::ReadFile;
using testing_support::RunOmbrith;
using testing_support::TempDir;

// The text with every run of blanks and line breaks as one blank, as a
// help's wrapped lines read.
std::string Flat(const std::string& text) {
  // A blank is added only after a character that is not one, so leading blanks vanish and a run
  // such as a line break with its indent becomes a single blank. One blank may remain at the end.
  std::string flat;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) flat += c;
    else if (!flat.empty() && flat.back() != ' ') flat += ' ';
  }
  return flat;
}

// Skirts may stand anywhere in the text or be left out, which parses and leaves the field empty.
// Given twice, without a value or with an unknown one, they make the whole text fail instead of
// being passed over.
TEST(SettingsChunk, ReadsTheSkirtsOnceAndOnlyByName) {
  struct Case {
    const char* text;
    bool parses;
    std::optional<app::Roughness> skirts;
  };
  const Case cases[] = {
      {"--seed 0x00000001 --roughness normal --generations 1 --edges smart --skirts rough", true,
       app::Roughness::Rough},
      {"--skirts smooth --roughness rough", true, app::Roughness::Smooth},
      {"--skirts normal", true, app::Roughness::Normal},
      {"--seed 0x00000001", true, std::nullopt},
      {"--skirts rough --skirts rough", false, std::nullopt},
      {"--skirts grey", false, std::nullopt},
      {"--skirts 2", false, std::nullopt},
      {"--skirts", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<app::RenderSettings> settings = app::ParseSettingsChunk(c.text);
    ASSERT_EQ(settings.has_value(), c.parses);
    // A refused text has no settings to look into; the row's skirts value is then unused.
    if (!settings) continue;
    EXPECT_EQ(settings->skirts, c.skirts);
  }
  const char* whole =
      "--seed 0x0000BEEF --roughness smooth --generations 1 --view invert --edges none --skirts "
      "rough";
  // Reading and writing back must give the same text, so this one is already in the writer's form:
  // eight hex digits for the seed and the skirts last.
  EXPECT_EQ(app::SettingsText(*app::ParseSettingsChunk(whole)), whole);
}

// The option as the program shows its landscapes: the picture of each
// Settings choice between Generate and Display, its chunk, and --from.
TEST(RenderSkirts, DrawThePictureTheProgramShowsAfterASettingsChoice) {
  struct Case {
    const char* keys;  // after the splash
    const char* args;  // render's for the same landscape and picture
    const char* settings;
  };
  // In the first row g generates with normal roughness, s and r choose rough in Settings, and d
  // displays, so only the skirts are rough. In the second, the choice before g sets the
  // landscape's roughness and the one after it the skirts'. The third also picks black edges
  // before displaying.
  const Case cases[] = {
      {"gsrd", "--skirts rough",
       "--seed 0x00000000 --roughness normal --generations 1 --edges smart --skirts rough"},
      {"srgssd", "--roughness rough --skirts smooth",
       "--seed 0x00000000 --roughness rough --generations 1 --edges smart --skirts smooth"},
      {"srgsnebd", "--roughness rough --skirts normal --edges black",
       "--seed 0x00000000 --roughness rough --generations 1 --edges black --skirts normal"},
  };

  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The leading space is the key that leaves the splash.
    const shown_testing::Session shown = SessionAfter(std::string(" ") + c.keys);
    ASSERT_TRUE(shown.screen.Graphics());
    // The session's own account of its settings must match first; otherwise the pictures compared
    // below would be of different landscapes.
    ASSERT_EQ(shown.settings, c.settings);

    const std::string out = dir.File("skirts.png");
    ASSERT_EQ(RunOmbrith(Concat({"render", "--out", out}, Args(c.args))).status, 0);
    const auto picture = DecodePng(ReadFile(out));
    ASSERT_TRUE(picture);
    // With both ends given, std::equal also fails when the two differ in length.
    EXPECT_TRUE(std::equal(picture->pixels.begin(), picture->pixels.end(),
                           shown.screen.frame.begin(), shown.screen.frame.end()));
    EXPECT_EQ(SettingsOf(*picture), c.settings);

    // The skirts are what tells the picture from the one without them.
    const std::vector<std::string> plain = Args(c.args);
    std::vector<std::string> without = {"render", "--out", dir.File("plain.png")};
    // Walks the options in pairs of name and value and drops the skirts pair. This relies on every
    // option in args taking exactly one value; a bare flag would put the pairs out of step.
    for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
      if (plain[i] != "--skirts") without.insert(without.end(), {plain[i], plain[i + 1]});
    }
    ASSERT_EQ(RunOmbrith(without).status, 0);
    // Without this difference the case would pass even if render ignored --skirts.
    EXPECT_NE(DecodePng(ReadFile(dir.File("plain.png")))->pixels, picture->pixels);

    // --from makes the same file again; a --skirts beside it wins.
    ASSERT_EQ(RunOmbrith({"render", "--from", out, "--out", dir.File("again.png")}).status, 0);
    EXPECT_EQ(ReadFile(dir.File("again.png")), ReadFile(out));
    // The same command now serves as the reference for the override: the options spelled out, with
    // normal skirts, and no --from.
    without.insert(without.end(), {"--skirts", "normal"});
    // Element 2 is the path after --out, so plain.png is left as it was.
    without[2] = dir.File("direct.png");
    ASSERT_EQ(RunOmbrith(without).status, 0);
    ASSERT_EQ(
        RunOmbrith({"render", "--from", out, "--skirts", "normal", "--out", dir.File("beside.png")})
            .status,
        0);
    EXPECT_EQ(ReadFile(dir.File("beside.png")), ReadFile(dir.File("direct.png")));
  }
}

// The source picture was made without --skirts, so here the option adds to the settings read by
// --from where the test above has it replace one.
TEST(RenderSkirts, APictureWithoutThemTakesThemFromBesideFrom) {
  TempDir dir;
  ASSERT_EQ(RunOmbrith({"render", "--seed", "7", "--out", dir.File("plain.png")}).status, 0);
  ASSERT_EQ(RunOmbrith({"render", "--from", dir.File("plain.png"), "--skirts", "rough", "--out",
                        dir.File("beside.png")})
                .status,
            0);
  ASSERT_EQ(
      RunOmbrith({"render", "--seed", "7", "--skirts", "rough", "--out", dir.File("direct.png")})
          .status,
      0);
  EXPECT_EQ(ReadFile(dir.File("beside.png")), ReadFile(dir.File("direct.png")));
  // Shows that the skirts had an effect; equality with the direct picture alone would also hold if
  // both runs dropped the option.
  EXPECT_NE(ReadFile(dir.File("beside.png")), ReadFile(dir.File("plain.png")));
}

TEST(RenderSkirts, TheOptionTakesASettingsChoiceAndSaysWhatItIs) {
  TempDir dir;
  // Names are matched exactly: a capital, an empty value and a number are all refused, with status
  // 2 and one line quoting the value as given.
  for (const char* bad : {"grey", "", "2", "Rough"}) {
    SCOPED_TRACE(bad);
    const auto r = RunOmbrith({"render", "--skirts", bad, "--out", dir.File("never.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("ombrith render: --skirts takes smooth, normal or rough, not \"") +
                         bad + "\"\n");
    // Refused before any output is opened, so no file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
  }
  const auto help = RunOmbrith({"render", "--help"});
  EXPECT_EQ(help.status, 0);
  // The help is wrapped over several lines, so it is flattened before the search; where the lines
  // break may change without failing this.
  EXPECT_NE(Flat(help.out).find(
                "--skirts smooth|normal|rough The roughness the picture's skirts were drawn "
                "with, when it is not --roughness: a Settings choice between Generate and "
                "Display"),
            std::string::npos)
      << help.out;
}

}  // namespace
