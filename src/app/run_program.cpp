#include "app/run_program.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "app/front_ends.h"
#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "output/destinations.h"
#include "output/files.h"
#include "output/frame_png.h"
#include "output/png_file.h"
#include "output/screen_text.h"
#include "output/vga_screen.h"
#include "platform/bios.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace app {
namespace {

struct RunResult {
  int status;
  bool endedByHost;  // the host ended it (a script used up, a window closed)
};

// Powers the PC on with the chosen settings under this host, loads the
// program afresh and runs it.
RunResult RunOnHost(platform::Host& host, const platform::MachineSettings& machine) {
  platform::AttachHost(&host);
  driver::PowerOn(machine);
  RunResult result{0, false};
  try {
    result.status = driver::RunOmbrith();
  } catch (const platform::HostExit& exit) {
    result = {exit.status, true};
  }
  return result;
}

int RunHeadless(const RunOptions& options) {
  if (options.frameOut && output::IsTerminalOutput(*options.frameOut)) {
    std::cerr << "ombrith: will not write a PNG picture to a terminal: redirect standard output, or give --frame-out a file name\n";
    return platform::ExitUsage;
  }
  hosts::HeadlessHost host;
  host.SetPace(options.pace.value_or(hosts::Pace::Instant));
  if (options.keys && options.keysFile) {
    std::cerr << "ombrith: --keys and --keys-file both give the key script: give one of them\n";
    return platform::ExitUsage;
  }
  if (options.keys || options.keysFile) {
    std::string script;
    if (options.keys) {
      script = *options.keys;
    } else if (!(*options.keysFile == "-" ? output::ReadAll(STDIN_FILENO, script)
                                            : output::ReadInputFile(*options.keysFile, script))) {
      const std::string name = *options.keysFile == "-" ? "standard input" : *options.keysFile;
      std::cerr << "ombrith: cannot read the key script from " << name << ": " << std::strerror(errno) << "\n";
      return platform::ExitIoError;
    }
    std::string error;
    const auto lines = options.keysFile ? hosts::ScriptLines::Apart : hosts::ScriptLines::None;
    if (!host.FeedScript(script, error, lines)) {
      std::cerr << "ombrith: " << (options.keysFile ? *options.keysFile == "-" ? "standard input: " : *options.keysFile + ": " : "")
                << error << "\n";
      return platform::ExitUsage;
    }
  }
  bool outputs_written = false;
  std::string write_error;
  auto write_outputs = [&] {
    if (outputs_written) return;
    outputs_written = true;
    if (options.screenOut && !output::WriteOutputFile(*options.screenOut, output::ScreenText(), write_error)) return;
    // The screen as a monitor would show it: the frame through the colours
    // the DAC holds, or the text screen in the VGA's glyphs (blinking text
    // and the cursor in their shown phase).
    if (options.frameOut) {
      std::string png;
      if (platform::VideoMode() == platform::GraphicsMode) {
        png = output::EncodeFramePng(platform::FrameMemory().data(), platform::Dac().data(), 1, false,
                                     output::PictureText());
      } else {
        output::PngImage image = output::RgbImage(output::DrawScreen(output::CaptureScreen(), true));
        image.text = output::PictureText();
        png = output::EncodePng(image);
      }
      output::WriteOutputFile(*options.frameOut, png, write_error);
    }
  };
  host.onScriptEnd = [&] {
    write_outputs();
    throw platform::HostExit{platform::ExitScriptUsedUp};
  };

  const int status = RunOnHost(host, options.machine).status;
  write_outputs();
  platform::AttachHost(nullptr);

  // A failed write is what the user needs to hear of first and alone: the
  // files they asked for are not there.
  if (!write_error.empty()) {
    std::cerr << "ombrith: cannot write " << write_error << "\n";
    return platform::ExitIoError;
  }
  if (status == platform::ExitScriptUsedUp) {
    std::cerr << "ombrith: the key script is used up and the program is waiting for input\n";
  } else if (status == platform::ExitStartupFailed) {
    // What the program wrote on its way out, where the user can read it.
    std::cerr << output::ScreenTextTrimmed();
  }
  return status;
}

// The program on a window or a terminal. The host is gone (the terminal
// restored) before anything is printed.
int RunInteractive(std::unique_ptr<platform::Host> host, const RunOptions& options) {
  const auto [status, ended_by_host] = RunOnHost(*host, options.machine);
  if (!ended_by_host) {
    try {
      host->ProgramEnded(status);
    } catch (const platform::HostExit&) {
      // The user closed the window on the last screen: the status stands.
    }
  }
  platform::AttachHost(nullptr);
  host.reset();
  if (status == platform::ExitStartupFailed) std::cerr << output::ScreenTextTrimmed();
  return status;
}

}  // namespace

int RunProgram(const RunOptions& options) {
  const bool headless_only = options.keys || options.keysFile || options.screenOut || options.frameOut;
  if (headless_only && options.frontEnd != FrontEnd::Headless) {
    std::cerr << "ombrith: --keys, --keys-file, --screen-out and --frame-out work with --ui headless only\n";
    return platform::ExitUsage;
  }
  if (options.frontEnd == FrontEnd::Headless) return RunHeadless(options);

  hosts::FrontEndOptions front_end = options.frontEndOptions;
  front_end.pace = options.pace.value_or(hosts::Pace::Pc);
  hosts::FrontEndStart start;
  if (options.frontEnd == FrontEnd::Terminal) {
    start = StartFrontEnd("terminal", front_end);
  } else {
    start = StartFrontEnd("window", front_end);
    // Without a display (over SSH, say) the program runs in the terminal.
    if (!start.host && options.frontEnd == FrontEnd::Auto) {
      hosts::FrontEndStart terminal = StartFrontEnd("terminal", front_end);
      if (start.failure == hosts::FrontEndFailure::NotInstalled &&
          terminal.failure == hosts::FrontEndFailure::NotInstalled) {
        start.error = "no front end can be found: there is no ombrith-window.so or ombrith-terminal.so in " +
                      ModuleFoldersText() + " (ombrith render and --ui headless need none)";
      } else if (terminal.host || start.failure != hosts::FrontEndFailure::Unavailable ||
                 terminal.failure != hosts::FrontEndFailure::Unavailable) {
        start = std::move(terminal);
      } else {
        start.error = "there is neither a display to open a window on nor a terminal to run in";
      }
    }
  }
  if (!start.host) {
    std::cerr << "ombrith: " << start.error << "\n";
    return start.failure == hosts::FrontEndFailure::Failed ? platform::ExitIoError : platform::ExitUsage;
  }
  return RunInteractive(std::move(start.host), options);
}

}  // namespace app
