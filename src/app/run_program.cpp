#include "app/run_program.h"

#include <iostream>

#include "app/render.h"
#include "driver/startup.h"
#include "hosts/common/output_file.h"
#include "hosts/common/screen_text.h"
#include "hosts/headless/headless_host.h"
#include "platform/bios.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace app {
namespace {

constexpr int UsageError = 2;
constexpr int IoError = 1;

int RunHeadless(const RunOptions& options) {
  hosts::HeadlessHost host;
  if (options.keys) {
    std::string error;
    if (!host.FeedScript(*options.keys, error)) {
      std::cerr << "ombrith: " << error << "\n";
      return UsageError;
    }
  }
  bool outputs_written = false;
  std::string write_error;
  auto write_outputs = [&] {
    if (outputs_written) return;
    outputs_written = true;
    if (options.screenOut && !hosts::WriteFileAtomically(*options.screenOut, hosts::ScreenText(), write_error)) return;
    // The frame through the colours the DAC holds, as a monitor would show it.
    if (options.frameOut) {
      const std::string png =
          EncodeFramePng(platform::FrameMemory().data(), platform::Dac().data(), 1, false, {{"Software", "Ombrith"}});
      hosts::WriteFileAtomically(*options.frameOut, png, write_error);
    }
  };
  host.onScriptEnd = [&] {
    write_outputs();
    throw platform::HostExit{hosts::ScriptUsedUpStatus};
  };

  platform::AttachHost(&host);
  platform::ResetMachine(options.machine);
  driver::LoadProgram();
  int status = 0;
  try {
    status = driver::RunOmbrith();
  } catch (const platform::HostExit& exit) {
    status = exit.status;
  }
  write_outputs();
  platform::AttachHost(nullptr);

  if (status == hosts::ScriptUsedUpStatus) {
    std::cerr << "ombrith: the key script is used up and the program is waiting for input\n";
  } else if (status == driver::ExitStartupFailed) {
    // What the program wrote on its way out, where the user can read it.
    std::cerr << hosts::ScreenTextTrimmed();
  }
  if (!write_error.empty()) {
    std::cerr << "ombrith: cannot write " << write_error << "\n";
    return IoError;
  }
  return status;
}

}  // namespace

int RunProgram(const RunOptions& options) {
  const bool headless_only = options.keys || options.screenOut || options.frameOut;
  if (headless_only && options.frontEnd != FrontEnd::Headless) {
    std::cerr << "ombrith: --keys, --screen-out and --frame-out work with --ui headless only\n";
    return UsageError;
  }
  switch (options.frontEnd) {
    case FrontEnd::Headless:
      return RunHeadless(options);
    case FrontEnd::Window:
      std::cerr << "ombrith: the window front end is not built yet; use --ui headless\n";
      return UsageError;
    case FrontEnd::Terminal:
      std::cerr << "ombrith: the terminal front end is not built yet; use --ui headless\n";
      return UsageError;
    case FrontEnd::Auto:
      std::cerr << "ombrith: neither the window nor the terminal front end is built yet; use --ui headless\n";
      return UsageError;
  }
  return UsageError;
}

}  // namespace app
