#include "devices/speaker.h"

#include <gtest/gtest.h>

#include "platform/ports.h"
#include "platform/timing.h"
#include "support/machine_fixture.h"

namespace {

using platform::SpeakerPort;

class SpeakerTest : public testing_support::MachineTest {};

TEST_F(SpeakerTest, GenerateChirpPlaysEightyStepsOfOnePeriod) {
  platform::PortOut(SpeakerPort, 0x5D);  // bit 1 clear, bits of every other kind set
  host.ClearLogs();
  const uint64_t iterations_before = platform::BusyWaitIterations();
  const platform::Micros start = platform::Now();

  devices::SpeakerSweep(180, 100, 1);

  const auto& writes = host.PortWrites();
  ASSERT_EQ(writes.size(), 160u);
  EXPECT_EQ(platform::BusyWaitIterations() - iterations_before, 22'480u);
  EXPECT_EQ(platform::Now() - start, 22'480u * platform::BusyWaitQuantum);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    ASSERT_EQ(writes[i].port, SpeakerPort);
    ASSERT_EQ(writes[i].value, i % 2 == 0 ? 0x5F : 0x5D) << i;  // only bit 1 moves
  }
  // Write 2k + 1 opens step k, whose half-period is 180 - k: the time
  // between a step's two writes is that many iterations.
  for (std::size_t k = 0; k < 80; ++k) {
    const platform::Micros half = writes[2 * k + 1].at - writes[2 * k].at;
    ASSERT_EQ(half, (180 - k) * platform::BusyWaitQuantum) << k;
  }
  EXPECT_EQ(platform::Now() - writes.back().at,
            101 * platform::BusyWaitQuantum);      // the last half-period is 101
  EXPECT_EQ(platform::PortIn(SpeakerPort), 0x5D);  // bit 1 as it was found
}

TEST_F(SpeakerTest, EqualStartAndStopWritesNothing) {
  devices::SpeakerSweep(120, 120, 3);
  EXPECT_TRUE(host.PortWrites().empty());
  EXPECT_EQ(platform::BusyWaitIterations(), 0u);
}

TEST_F(SpeakerTest, NoCyclesReturnsAtOnce) {
  for (const int16_t cycles : {int16_t{0}, int16_t{-5}}) {
    devices::SpeakerSweep(180, 100, cycles);
    EXPECT_TRUE(host.PortWrites().empty());
    EXPECT_EQ(platform::BusyWaitIterations(), 0u);
    EXPECT_EQ(platform::Now(), 0u);
  }
}

TEST_F(SpeakerTest, RisingStartCountsUpAndPlaysEveryCycle) {
  devices::SpeakerSweep(10, 13, 2);  // half-periods 10, 11, 12; four toggles each
  const auto& writes = host.PortWrites();
  ASSERT_EQ(writes.size(), 12u);
  EXPECT_EQ(platform::BusyWaitIterations(), 4u * (10 + 11 + 12));
  for (std::size_t i = 1; i < writes.size(); ++i) {
    const uint64_t half = 10 + (i - 1) / 4;
    EXPECT_EQ(writes[i].at - writes[i - 1].at, half * platform::BusyWaitQuantum) << i;
  }
  EXPECT_EQ(platform::PortIn(SpeakerPort), platform::SpeakerPortAtPowerOn);
}

TEST_F(SpeakerTest, HalfPeriodsOfZeroOrLessToggleWithoutWaiting) {
  devices::SpeakerSweep(1, -2, 1);  // half-periods 1, 0, -1
  EXPECT_EQ(host.PortWrites().size(), 6u);
  EXPECT_EQ(platform::BusyWaitIterations(), 2u);  // both for the half-period of 1
}

TEST_F(SpeakerTest, ManyCyclesAStepAreAllPlayed) {
  devices::SpeakerSweep(1, 0, 20'000);  // 40,000 toggles: more than 16 bits hold as a signed count
  EXPECT_EQ(host.PortWrites().size(), 40'000u);
  EXPECT_EQ(platform::PortIn(SpeakerPort), platform::SpeakerPortAtPowerOn);
}

}  // namespace
