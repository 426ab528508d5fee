#include "hosts/common/interactive_host.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

// A host with no input of its own that counts how often it would block.
class CountingHost : public hosts::InteractiveHost {
 public:
  int waits = 0;

 protected:
  bool PumpEvents() override { return false; }
  void WaitForEvents(Clock::duration) override { ++waits; }
  void Present(const hosts::ScreenState&, bool) override {}
};

class InteractiveHostTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetMachine(); }
  void TearDown() override { platform::ResetMachine(); }
  void PollTimes(int n) {
    for (int i = 0; i < n; ++i) host.Poll(platform::PollKind::KeyTest);
  }
  CountingHost host;
};

TEST_F(InteractiveHostTest, AProgramThatKeepsFindingNothingIsMadeToWait) {
  PollTimes(63);
  EXPECT_EQ(host.waits, 0);
  PollTimes(10);
  EXPECT_EQ(host.waits, 10);
}

TEST_F(InteractiveHostTest, KeysLeftInTheBufferAreNoReasonToWait) {
  // Typed faster than the program reads them: it must get them at its pace,
  // not one at each wake-up.
  for (int i = 0; i < 3; ++i) platform::PushKey({'a', 0x1E});
  PollTimes(500);
  EXPECT_EQ(host.waits, 0);
  while (platform::PopKey()) {
  }
  PollTimes(64);
  EXPECT_EQ(host.waits, 1);
}

}  // namespace
