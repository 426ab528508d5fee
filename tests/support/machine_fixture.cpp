/*
 * Builds the machine each test runs on, with the host attached before power-on.
 */
#include "support/machine_fixture.h"

#include "driver/startup.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/runtime.h"

namespace testing_support {

void MachineTest::PowerOn(const platform::MachineSettings& settings) {
  host.KeepLogs();
  platform::AttachHost(&host);
  driver::PowerOn(settings);
  platform::StartRunTime();
  platform::StartConsole();
  // Last, so that tests find none of the start-up's entries in the logs.
  host.ClearLogs();
}

void MachineTest::TearDown() { platform::AttachHost(nullptr); }

}  // namespace testing_support
