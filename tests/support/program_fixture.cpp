/*
 * Runs the program inside the test's own process, turning a host exit thrown on the way into a
 * status, and reads screen rows as text.
 */
#include "support/program_fixture.h"

#include "driver/startup.h"
#include "platform/host.h"

namespace testing_support {

int ProgramTest::RunProgram() {
  try {
    return driver::RunOmbrith();
  } catch (const platform::HostExit& exit) {
    return exit.status;
  }
}

std::string ProgramTest::RowText(const hosts::Snapshot& s, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) text += static_cast<char>(s.Char(column, row));
  return text;
}

}  // namespace testing_support
