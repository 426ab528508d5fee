// Motion against the edge of the driver's range: the steps that move the
// pointer go one by one as ever, each with a pass of its own, and those that
// cannot move it take no polls at all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "output/vga_screen.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "support/machine_fixture.h"
#include "support/program_fixture.h"

namespace {

struct HeldCase {
  const char* script;
  int x, y;    // where the pointer ends
  int moving;  // the steps that move it
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.script; }

class HeldMotionTest : public testing_support::MachineTest,
                       public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldMotionTest, StepsAgainstTheEdgeTakeNoPolls) {
  const HeldCase& c = GetParam();
  host.Type(c.script);
  const uint64_t before = host.Polls();
  while (!host.ScriptUsedUp()) platform::KeyPressed();
  EXPECT_EQ(platform::Mouse().x, c.x);
  EXPECT_EQ(platform::Mouse().y, c.y);
  // Each step that moves: the poll that delivers it and the pass that sees
  // it; one poll more finds the last event's steps held.
  EXPECT_LE(host.Polls() - before, static_cast<uint64_t>(2 * c.moving + 1));
}

// From the middle, (320, 100): 40 steps of 8 to either side, 13 up or down.
INSTANTIATE_TEST_SUITE_P(
    FromTheMiddle, HeldMotionTest,
    ::testing::Values(HeldCase{"{MouseLeft 10000}", 0, 100, 40},
                      HeldCase{"{MouseRight 10000}", 639, 100, 40},  // the last step 7 units
                      HeldCase{"{MouseUp 10000}", 320, 0, 13},
                      HeldCase{"{MouseDown 10000}", 320, 199, 13},
                      HeldCase{"{MouseLeft 10}{MouseLeft 10000}{MouseLeft 5}{MouseRight 3}", 24,
                               100, 43},
                      HeldCase{"{MouseUp 10000}{MouseDown 2}{MouseUp 10000}", 320, 0, 17}));

class NoMouseTest : public testing_support::MachineTest {};

// Without a mouse no step moves anything.
TEST_F(NoMouseTest, MotionTakesNoPolls) {
  platform::MachineSettings settings;
  settings.mouse = false;
  PowerOn(settings);
  host.Type("{MouseLeft 10000}{MouseDown 10000}x");
  const uint64_t before = host.Polls();
  EXPECT_EQ(platform::ReadKey(), 'x');
  EXPECT_EQ(host.Polls() - before, 1u);
}

class HeldMotionProgramTest : public testing_support::ProgramTest {
 protected:
  // The screens of a session in parts, each typed when the program waits,
  // and the polls the session took.
  std::vector<output::ScreenState> Screens(const std::vector<std::string>& parts, uint64_t& polls) {
    PowerOn({});
    const uint64_t before = host.Polls();
    std::vector<output::ScreenState> screens;
    for (const std::string& part : parts) {
      Then([this, part] { host.Type(part); });
      Then([this, &screens] { screens.push_back(output::CaptureScreen()); });
    }
    EXPECT_EQ(RunProgram(), 3);
    polls = host.Polls() - before;
    return screens;
  }
};

// The splash and the picture wait for a key or a click and never move the
// pointer home, so a long motion there runs into the edge, as does motion
// down while the menu bar reads the pointer only across. Long held motions
// show what short ones show, and take the same polls.
TEST_F(HeldMotionProgramTest, LongHeldMotionsShowWhatShortOnesShow) {
  uint64_t long_polls = 0, short_polls = 0;
  const auto held = Screens(
      {"{MouseLeft 10000}{MouseUp 10000}{MouseRight 10000}", "{Click}{MouseRight 90}{MouseLeft 3}",
       "gd{MouseDown 10000}{MouseLeft 10000}", "{RightClick}{MouseDown 10000}"},
      long_polls);
  const auto trimmed =
      Screens({"{MouseLeft 41}{MouseUp 14}{MouseRight 81}", "{Click}{MouseRight 90}{MouseLeft 3}",
               "gd{MouseDown 14}{MouseLeft 41}", "{RightClick}{MouseDown 14}"},
              short_polls);
  ASSERT_EQ(held.size(), trimmed.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(output::LooksDifferent(held[i], trimmed[i]));
    EXPECT_EQ(held[i].text, trimmed[i].text);
    EXPECT_EQ(held[i].frame, trimmed[i].frame);
  }
  EXPECT_EQ(long_polls, short_polls);
}

}  // namespace
