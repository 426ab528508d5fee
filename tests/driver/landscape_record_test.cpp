// The record the driver keeps beside the program's state: what each command
// notes of the landscape it makes and the picture Display shows of it, and
// that the program never reads it.
#include "driver/landscape_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/state.h"
#include "hosts/common/pc_pace.h"
#include "support/program_fixture.h"
#include "terrain/generator.h"
#include "terrain/state.h"

namespace {

using driver::ShownLandscape;
using testing_support::ProgramTest;

// RandomSeed after the first Generate from power-on, and what Randomize
// makes of the clock at 13:45:30.25.
constexpr uint32_t SeedAfterFirst = 0xF535E187u;
constexpr uint32_t ClockSeed = 0x1E190D2Du;

constexpr float Smooth = 0.5f;
constexpr float Normal = terrain::NormalRoughness;
constexpr float Rough = 2.0f;

ShownLandscape Shown(uint32_t seed, float roughness, bool flipped, bool inverted,
                     float picture_roughness, uint8_t edge_mode) {
  return {seed, roughness, flipped, inverted, picture_roughness, edge_mode};
}

class LandscapeRecordTest : public ProgramTest {
 protected:
  // What the record says once the keys, typed at the menu, are done, and
  // whether a picture is cached then.
  std::optional<ShownLandscape> ShownAfter(const std::string& keys) {
    platform::MachineSettings settings;
    settings.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
    PowerOn(settings);
    ThenType(LeaveSplash);
    ThenType(keys);
    std::optional<ShownLandscape> shown;
    Then([&] {
      shown = driver::LandscapeShown();
      host.Type(QuitAndLeave);
    });
    EXPECT_EQ(RunProgram(), 0) << keys;
    return shown;
  }
};

// Each command's note, and each way the picture's settings and the
// landscape's can part. Keys: g Generate, d Display ({Esc} back), r
// Randomize, v View (v other side, i invert, {Esc} nothing), e Edge (n, b,
// s), s Settings (s smooth, n normal, r rough).
TEST_F(LandscapeRecordTest, NotesWhatEachCommandChanges) {
  struct Case {
    const char* keys;
    std::optional<ShownLandscape> shown;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"d{Esc}", std::nullopt},  // the cleared map is no landscape
      {"vvensr", std::nullopt},
      {"g", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gg", Shown(SeedAfterFirst, Normal, false, false, Normal, display::SmartEdges)},
      {"rg", Shown(ClockSeed, Normal, false, false, Normal, display::SmartEdges)},
      {"grg", Shown(ClockSeed, Normal, false, false, Normal, display::SmartEdges)},
      // A Generate starts the views afresh; two of a kind undo each other.
      {"vvg", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gvv", Shown(0, Normal, true, false, Normal, display::SmartEdges)},
      {"gvi", Shown(0, Normal, false, true, Normal, display::SmartEdges)},
      {"gvvvi", Shown(0, Normal, true, true, Normal, display::SmartEdges)},
      {"gvvvv", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gvivi", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gvvgvi", Shown(SeedAfterFirst, Normal, false, true, Normal, display::SmartEdges)},
      {"gv{Esc}", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gvvd{Esc}", Shown(0, Normal, true, false, Normal, display::SmartEdges)},
      // The roughness of the Generate, and of the drawing.
      {"srg", Shown(0, Rough, false, false, Rough, display::SmartEdges)},
      {"ssgsn", Shown(0, Smooth, false, false, Normal, display::SmartEdges)},
      {"gsr", Shown(0, Normal, false, false, Rough, display::SmartEdges)},
      {"gsrd{Esc}", Shown(0, Normal, false, false, Rough, display::SmartEdges)},
      {"gsrd{Esc}sn", Shown(0, Normal, false, false, Rough, display::SmartEdges)},
      // A cached picture keeps its skirts; the next fresh drawing takes the
      // roughness that stands then.
      {"gd{Esc}sr", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gd{Esc}srd{Esc}", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gd{Esc}srv{Esc}", Shown(0, Normal, false, false, Rough, display::SmartEdges)},
      {"gd{Esc}sre{Esc}d{Esc}", Shown(0, Normal, false, false, Rough, display::SmartEdges)},
      {"gd{Esc}srg", Shown(SeedAfterFirst, Rough, false, false, Rough, display::SmartEdges)},
      // The edge mode of the picture, or of the next drawing.
      {"gen", Shown(0, Normal, false, false, Normal, display::NoEdges)},
      {"ebg", Shown(0, Normal, false, false, Normal, display::BlackEdges)},
      {"gd{Esc}ebd{Esc}", Shown(0, Normal, false, false, Normal, display::BlackEdges)},
      {"gebd{Esc}es", Shown(0, Normal, false, false, Normal, display::SmartEdges)},
      {"gene{Esc}", Shown(0, Normal, false, false, Normal, display::NoEdges)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(ShownAfter(c.keys), c.shown);
  }
}

// Throughout a Generate, progress box and all, the record tells of the
// landscape being made and the picture the next Display draws of it, not
// of the last landscape's picture, which stays marked valid until the end.
TEST_F(LandscapeRecordTest, DuringAGenerateItTellsOfTheLandscapeBeingMade) {
  host.SetPace(hosts::Pace::Pc);  // the marks take time, so the host sees the work
  ThenType(LeaveSplash);
  ThenType("gd{Esc}sr");
  std::vector<std::optional<ShownLandscape>> during;
  std::optional<ShownLandscape> after;
  Then([&] {
    host.on_time_advanced = [&] {
      if (display::Display.ImageValid) during.push_back(driver::LandscapeShown());
    };
    host.Type("g");
  });
  Then([&] {
    host.on_time_advanced = nullptr;
    after = driver::LandscapeShown();
    host.Type(QuitAndLeave);
  });
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_FALSE(during.empty());
  ASSERT_EQ(after, Shown(SeedAfterFirst, Rough, false, false, Rough, display::SmartEdges));
  for (const std::optional<ShownLandscape>& shown : during) ASSERT_EQ(shown, after);
}

// What one session shows at each wait.
struct Screen {
  output::ScreenState state;
  bool operator==(const Screen& o) const {
    return state.text == o.state.text && state.frame == o.state.frame && state.dac == o.state.dac &&
           state.mode == o.state.mode && state.cursor.row == o.state.cursor.row &&
           state.cursor.column == o.state.cursor.column &&
           state.cursor.shape == o.state.cursor.shape;
  }
};

// The program never reads the record: a session whose record is spoilt at
// every wait and every tick of the clock shows the same screens, and
// leaves the same state, as one left alone.
TEST_F(LandscapeRecordTest, NothingTheProgramDoesDependsOnIt) {
  const std::vector<std::string> steps = {
      LeaveSplash, "g", "d",     "{Esc}", "vv", "d",     "{Esc}", "sr", "d",  "{Esc}", "vi",
      "eb",        "d", "{Esc}", "sr",    "d",  "{Esc}", "r",     "g",  "en", "d",     "{Esc}"};
  platform::MachineSettings settings;
  settings.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  const auto session = [&](bool spoil) {
    PowerOn(settings);
    host.SetPace(hosts::Pace::Pc);
    uint32_t n = 0;
    const auto spoil_record = [&] {
      if (!spoil) return;
      ++n;
      driver::Record = driver::LandscapeRecord{(n & 1) != 0,
                                               0xDEADBEEF ^ n,
                                               n % 3 == 0 ? Rough : Smooth,
                                               (n & 2) != 0,
                                               (n & 4) != 0,
                                               n % 5 == 0 ? Smooth : Rough,
                                               static_cast<uint8_t>(n % 3),
                                               (n & 8) != 0};
    };
    host.on_time_advanced = spoil_record;
    std::vector<Screen> screens;
    for (const std::string& keys : steps) {
      Then([&, keys] {
        screens.push_back({output::CaptureScreen()});
        spoil_record();
        host.Type(keys);
      });
    }
    Then([&] {
      screens.push_back({output::CaptureScreen()});
      host.Type(QuitAndLeave);
    });
    EXPECT_EQ(RunProgram(), 0);
    host.on_time_advanced = nullptr;
    screens.push_back({output::CaptureScreen()});
    return std::make_pair(screens, terrain::Terrain.RandomSeed);
  };
  const auto left_alone = session(false);
  const auto spoilt = session(true);
  ASSERT_EQ(spoilt.first.size(), left_alone.first.size());
  for (std::size_t i = 0; i < spoilt.first.size(); ++i)
    EXPECT_TRUE(spoilt.first[i] == left_alone.first[i]) << "at wait " << i;
  EXPECT_EQ(spoilt.second, left_alone.second);
}

}  // namespace
