/*
 * Checks port reads and writes and the emulated time that busy waits take, on a machine the
 * fixture powers on before each test.
 */
#include "platform/ports.h"

#include <gtest/gtest.h>

#include "platform/timing.h"
#include "support/machine_fixture.h"

namespace {

class PortsTest : public testing_support::MachineTest {};

TEST_F(PortsTest, SpeakerPortKeepsWhatWasWrittenAndTheHostSeesIt) {
  EXPECT_EQ(platform::PortIn(platform::SpeakerPort), platform::SpeakerPortAtPowerOn);
  platform::PortOut(platform::SpeakerPort, 0x32);
  EXPECT_EQ(platform::PortIn(platform::SpeakerPort), 0x32);
  // Power-on clears the host's logs as its last step, so only this test's write is counted.
  ASSERT_EQ(host.PortWrites().size(), 1u);
  EXPECT_EQ(host.PortWrites()[0].value, 0x32);
  EXPECT_EQ(platform::PortIn(0x60), 0xFF);
}

TEST_F(PortsTest, EachBusyWaitIterationTakesAQuantumOfEmulatedTime) {
  const platform::Micros start = platform::Now();
  for (int i = 0; i < 250; ++i) platform::BusyWaitIteration();
  // 250 iterations in 1000 microseconds make the quantum 4 microseconds.
  EXPECT_EQ(platform::Now() - start, 1000u);
  EXPECT_EQ(platform::BusyWaitIterations(), 250u);
}

}  // namespace
