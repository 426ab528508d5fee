// A fresh PC with the headless host attached, for every test that needs one.
#pragma once

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"

namespace testing_support {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn({}); }
  void TearDown() override;

  // Resets the machine with these settings and loads the program afresh.
  void PowerOn(const platform::MachineSettings& settings);

  hosts::HeadlessHost host;
};

}  // namespace testing_support
