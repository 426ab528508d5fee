#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/timing.h"
#include "support/machine_fixture.h"

namespace {

class HeadlessHostTest : public testing_support::MachineTest {};

TEST_F(HeadlessHostTest, DeliversOneKeyAtATimeInOrder) {
  host.Type("ab{F1}");
  std::string read;
  for (int i = 0; i < 4; ++i) read += static_cast<char>(platform::ReadKey());
  EXPECT_EQ(read, std::string("ab\0;", 4));
}

TEST_F(HeadlessHostTest, EndsTheProgramWhenItWaitsWithTheScriptUsedUp) {
  host.Type("x");
  EXPECT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'x');
  try {
    while (!platform::KeyPressed()) {}
    FAIL() << "a key came from nowhere";
  } catch (const platform::HostExit& exit) {
    EXPECT_EQ(exit.status, platform::ExitScriptUsedUp);
  }
}

TEST_F(HeadlessHostTest, StepsRunWhenTheProgramWaitsAndMayFeedMore) {
  int steps = 0;
  host.AtNextWait([&] {
    ++steps;
    host.Type("q");
  });
  EXPECT_EQ(platform::ReadKey(), 'q');
  EXPECT_EQ(steps, 1);
}

TEST_F(HeadlessHostTest, ClicksAreNotLostToTheEndOfTheScript) {
  host.Type("{Click}");
  // A program that reads only keys for a while: the click stays unread, and
  // the host does not end the program under it until it has waited long.
  int quiet = 0;
  try {
    while (!platform::KeyPressed()) ++quiet;
  } catch (const platform::HostExit&) {}
  EXPECT_GE(quiet, 100);
  EXPECT_TRUE(platform::MouseReleasesPending());
}

TEST_F(HeadlessHostTest, WaitsLetVirtualTimePass) {
  host.Type("{Wait 1500}z");
  const platform::Micros before = platform::Now();
  EXPECT_EQ(platform::ReadKey(), 'z');
  EXPECT_EQ(platform::Now() - before, 1'500'000u);
}

// A host that nobody asks for its logs keeps none, however much sound and how
// many mode changes the program makes; asked, it keeps them all.
TEST(HeadlessHostLogs, KeptOnlyWhenAsked) {
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  platform::ResetMachine({});
  platform::StartConsole();
  const auto play = [] {
    for (int i = 0; i < 100; ++i)
      platform::PortOut(platform::SpeakerPort, static_cast<uint8_t>(i & 2));
    platform::ToneOn(440);
    platform::ToneOff();
    for (const uint8_t mode : {platform::GraphicsMode, platform::TextMode}) {
      platform::Registers r;
      r.ax = mode;
      platform::Int10(r);
    }
  };
  play();
  EXPECT_TRUE(host.PortWrites().empty());
  EXPECT_TRUE(host.Tones().empty());
  EXPECT_TRUE(host.ModeSets().empty());
  host.KeepLogs();
  play();
  EXPECT_EQ(host.PortWrites().size(), 100u);
  EXPECT_EQ(host.Tones().size(), 2u);
  EXPECT_EQ(host.ModeSets().size(), 2u);
  platform::AttachHost(nullptr);
}

// A long motion goes step by step, each step a pass of its own, from one event.
TEST_F(HeadlessHostTest, LongMotionsGoAStepAtATime) {
  host.Type("{MouseRight 30}");
  const int x = platform::Mouse().x;
  for (int step = 1; step <= 30; ++step) {
    platform::KeyPressed();  // delivers a step
    EXPECT_EQ(platform::Mouse().x, std::min(x + 8 * step, 639)) << step;
    platform::KeyPressed();  // the pass that sees it
  }
  EXPECT_TRUE(host.ScriptUsedUp());
}

TEST_F(HeadlessHostTest, MouseMotionMovesTheDriver) {
  host.Type("{MouseLeft 2}{MouseDown 1}");
  const int x = platform::Mouse().x;
  const int y = platform::Mouse().y;
  for (int i = 0; i < 6; ++i) platform::KeyPressed();  // each motion gets a pass of its own
  EXPECT_EQ(platform::Mouse().x, x - 16);
  EXPECT_EQ(platform::Mouse().y, y + 8);
}

}  // namespace

namespace {

class HeadlessMouseTest : public testing_support::MachineTest {};

// A key typed after a motion must not arrive in the pass that first sees the
// motion, or it would win over it by the menus' rule.
TEST_F(HeadlessMouseTest, AKeyAfterAMotionWaitsOnePass) {
  host.Type("{MouseRight 1}x");
  EXPECT_FALSE(platform::KeyPressed());  // delivers the motion
  EXPECT_FALSE(platform::KeyPressed());  // the pass that sees it
  EXPECT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'x');
}

}  // namespace
