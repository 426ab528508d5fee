// --pace under virtual time: the whole program on the headless host, the
// same keys at either pace; what changes is only how long the work takes
// on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/pc_pace.h"
#include "platform/timing.h"
#include "support/program_fixture.h"
#include "support/run_binary.h"
#include "terrain/state.h"

namespace {

using hosts::Pace;

// A sweep from a half-period of 180 iterations down to 101, one period each,
// at 4 us an iteration.
constexpr platform::Micros ChirpTime = 2 * 4 * (180 + 101) * 80 / 2;

struct Paced {
  Pace pace;
  platform::Micros generate, flip, invert;
};

void PrintTo(const Paced& p, std::ostream* os) { *os << (p.pace == Pace::Pc ? "pc" : "instant"); }

// What one session left behind: the time of each command, the maps after it.
struct Session {
  std::vector<platform::Micros> took;
  std::vector<terrain::HeightGrid> maps;
  uint32_t seed = 0;
  std::string last_screen;
};

class PaceTest : public testing_support::ProgramTest {
 protected:
  Session Run(Pace pace) {
    PowerOn({});
    host.SetPace(pace);
    Session s;
    platform::Micros started = 0;
    auto command = [&](const std::string& keys) {
      Then([&, keys] {
        if (!keys.empty()) started = platform::Now();
        host.Type(keys);
      });
    };
    auto record = [&](const std::string& keys) {
      Then([&, keys] {
        s.took.push_back(platform::Now() - started);
        s.maps.push_back(terrain::Terrain.HeightMap);
        started = platform::Now();
        host.Type(keys);
      });
    };
    ThenType(LeaveSplash);
    command("g");
    record("v{Enter}");
    record("v{Down}{Enter}");
    record(QuitAndLeave);
    EXPECT_EQ(RunProgram(), 0);
    s.seed = terrain::Terrain.RandomSeed;
    s.last_screen = RowText(hosts::TakeSnapshot(), 12);
    return s;
  }
};

TEST_F(PaceTest, OnlyTheTimeTheWorkTakesChanges) {
  const Paced cases[] = {
      // 665 marks in 1.5 s, then the chirp; each view change's box 0.3 s.
      {Pace::Pc, 665 * hosts::PcPace::MarkTime + ChirpTime, 300'000, 300'000},
      {Pace::Instant, ChirpTime, 0, 0},
  };
  std::vector<Session> sessions;
  for (const Paced& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    sessions.push_back(Run(c.pace));
    const Session& s = sessions.back();
    ASSERT_EQ(s.took.size(), 3u);
    EXPECT_EQ(s.took[0], c.generate);
    EXPECT_EQ(s.took[1], c.flip);
    EXPECT_EQ(s.took[2], c.invert);
  }
  EXPECT_NEAR(static_cast<double>(cases[0].generate - ChirpTime), 1.5e6, 1e3);
  // The program's results are the same at either pace.
  EXPECT_EQ(sessions[0].maps, sessions[1].maps);
  EXPECT_EQ(sessions[0].seed, sessions[1].seed);
  EXPECT_EQ(sessions[0].last_screen, sessions[1].last_screen);
}

TEST(PaceOption, HeadlessItChangesNothingThatCanBeSeen) {
  // The same session through the binary at either pace, and at the default:
  // the same screen at its end, and no complaint.
  testing_support::TempDir dir;
  std::vector<std::string> screens;
  for (const char* pace :
       {static_cast<const char*>("pc"), "instant", static_cast<const char*>(nullptr)}) {
    const std::string out = dir.File(std::string("screen-") + (pace != nullptr ? pace : "default"));
    std::vector<std::string> args{"--ui",         "headless",
                                  "--keys",       "{Space}gv{Enter}v{Down}{Enter}q{Space}",
                                  "--screen-out", out};
    if (pace != nullptr) args.insert(args.end(), {"--pace", pace});
    const testing_support::ProcessResult r = testing_support::RunOmbrith(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    screens.push_back(testing_support::ReadFile(out));
  }
  EXPECT_FALSE(screens[0].empty());
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
}

}  // namespace
