// The whole program on the headless host: a test types what a user would,
// looks at the screen each time the program waits, and types on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "support/machine_fixture.h"

namespace testing_support {

class ProgramTest : public MachineTest {
 protected:
  // Runs the program to its end and returns its exit status; a program still
  // waiting when the steps are used up ends with status 3.
  int RunProgram();

  // The step to take at the next wait: look, then type.
  void Then(std::function<void()> step) { host.AtNextWait(std::move(step)); }
  void ThenType(const std::string& keys) {
    Then([this, keys] { host.Type(keys); });
  }

  // Columns of the menu bar's items, the first letter of each.
  static constexpr int GenerateColumn = 2;
  static constexpr int DisplayColumn = 12;
  static constexpr int RandomizeColumn = 21;
  static constexpr int ViewColumn = 32;
  static constexpr int EdgeColumn = 38;
  static constexpr int SettingsColumn = 44;
  static constexpr int QuitColumn = 54;

  // What the keys that leave the splash, quit and dismiss the exit screen are.
  static constexpr const char* LeaveSplash = "{Space}";
  static constexpr const char* QuitAndLeave = "q{Space}";

  // The text of a screen row from a column on, as characters.
  static std::string RowText(const hosts::Snapshot& s, int row, int from = 1, int to = 80);
};

}  // namespace testing_support
