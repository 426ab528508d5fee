#include "app/run_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/front_ends.h"
#include "app/program_settings.h"
#include "app/render/model/shown_settings.h"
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
  bool ended_by_host;  // the host ended it (a script used up, a window closed)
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

// The script of --keys-file, read in pieces and checked as each comes, so
// that a bad byte ends the reading where it stands, however long the file.
int FeedKeysFile(const std::string& path, hosts::HeadlessHost& host) {
  const bool from_input = path == "-";
  const std::string name = from_input ? "standard input" : path;
  const int fd = from_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  hosts::KeyScriptReader reader(hosts::ScriptLines::Apart);
  bool good = true;
  int read_errno = fd < 0 ? errno : 0;
  for (char piece[65536]; fd >= 0 && good;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_errno = errno;
    if (n <= 0) break;
    good = reader.Take(std::string_view(piece, static_cast<std::size_t>(n)));
  }
  if (fd >= 0 && !from_input) ::close(fd);
  if (read_errno != 0) {
    std::cerr << "ombrith: cannot read the key script from " << name << ": "
              << std::strerror(read_errno) << "\n";
    return platform::ExitIoError;
  }
  std::optional<hosts::KeyScript> script;
  if (good) script = reader.Finish();
  if (!script) {
    std::cerr << "ombrith: " << name << ": " << reader.Error() << "\n";
    return platform::ExitUsage;
  }
  host.Feed(std::move(*script));
  return platform::ExitOk;
}

// The screen as a monitor would show it: the frame through the colours the
// DAC holds, or the text screen in the VGA's glyphs (blinking text and the
// cursor in their shown phase); either with the landscape that render --from
// makes again.
std::string ScreenPng() {
  const output::PngText text = output::PictureText(ShownSettingsText());
  if (platform::VideoMode() == platform::GraphicsMode) {
    return output::EncodeFramePng(platform::FrameMemory().data(), platform::Dac().data(), 1, false,
                                  text);
  }
  output::PngImage image = output::RgbImage(output::DrawScreen(output::CaptureScreen(), true));
  image.text = text;
  return output::EncodePng(image);
}

int RunHeadless(const RunOptions& options) {
  if (options.frame_out && output::IsTerminalOutput(*options.frame_out)) {
    std::cerr << "ombrith: will not write a PNG picture to a terminal: redirect standard output, "
                 "or give --frame-out a file name\n";
    return platform::ExitUsage;
  }
  if (options.screen_out && options.frame_out &&
      output::SameDestination(*options.screen_out, *options.frame_out)) {
    const std::string where =
        output::IsStandardOutput(*options.frame_out) ? "standard output" : *options.frame_out;
    std::cerr << "ombrith: --screen-out and --frame-out would both write to " << where
              << ": give each a file of its own\n";
    return platform::ExitUsage;
  }
  hosts::HeadlessHost host;
  host.SetPace(options.pace.value_or(hosts::Pace::Instant));
  if (options.keys && options.keys_file) {
    std::cerr << "ombrith: --keys and --keys-file both give the key script: give one of them\n";
    return platform::ExitUsage;
  }
  if (options.keys) {
    std::string error;
    if (!host.FeedScript(*options.keys, error)) {
      std::cerr << "ombrith: " << error << "\n";
      return platform::ExitUsage;
    }
  } else if (options.keys_file) {
    if (const int status = FeedKeysFile(*options.keys_file, host); status != platform::ExitOk)
      return status;
  }
  bool outputs_written = false;
  std::vector<std::string> write_errors;
  auto write_outputs = [&] {
    if (outputs_written) return;
    outputs_written = true;
    std::string error;
    if (options.screen_out &&
        !output::WriteOutputFile(*options.screen_out, output::ScreenText(), error)) {
      write_errors.push_back(error);
    }
    if (options.frame_out && !output::WriteOutputFile(*options.frame_out, ScreenPng(), error))
      write_errors.push_back(error);
  };
  host.on_script_end = [&] {
    write_outputs();
    throw platform::HostExit{platform::ExitScriptUsedUp};
  };

  const int status = RunOnHost(host, options.machine).status;
  write_outputs();
  platform::AttachHost(nullptr);

  // A failed write is what the user needs to hear of first and alone: the
  // files they asked for are not there. Each is tried, and told, on its own.
  if (!write_errors.empty()) {
    for (const std::string& error : write_errors)
      std::cerr << "ombrith: cannot write " << error << "\n";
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
int RunInteractive(hosts::FrontEndStart start, const RunOptions& options) {
  std::unique_ptr<platform::Host> host = std::move(start.host);
  const auto [status, ended_by_host] = RunOnHost(*host, options.machine);
  if (!ended_by_host) {
    try {
      host->ProgramEnded(status);
    } catch (const platform::HostExit&) {
      // The user closed the window on the last screen: the status stands.
    }
  }
  std::optional<hosts::WindowLeft> left;
  if (start.window_left && options.window_kept_in) left = start.window_left();
  platform::AttachHost(nullptr);
  host.reset();
  if (left) KeepWindow(*options.window_kept_in, *left, std::cerr);
  if (status == platform::ExitStartupFailed) std::cerr << output::ScreenTextTrimmed();
  return status;
}

}  // namespace

int RunProgram(const RunOptions& options) {
  const bool headless_only =
      options.keys || options.keys_file || options.screen_out || options.frame_out;
  if (headless_only && options.front_end != FrontEnd::Headless) {
    std::cerr << "ombrith: --keys, --keys-file, --screen-out and --frame-out work with --ui "
                 "headless only\n";
    return platform::ExitUsage;
  }
  if (options.front_end == FrontEnd::Headless) return RunHeadless(options);

  hosts::FrontEndOptions front_end = options.front_end_options;
  front_end.pace = options.pace.value_or(hosts::Pace::Pc);
  front_end.picture_settings = ShownSettingsText;
  hosts::FrontEndStart start;
  if (options.front_end == FrontEnd::Terminal) {
    start = StartFrontEnd("terminal", front_end);
  } else {
    start = StartFrontEnd("window", front_end);
    // Without a display (over SSH, say) the program runs in the terminal.
    if (!start.host && options.front_end == FrontEnd::Auto) {
      hosts::FrontEndStart terminal = StartFrontEnd("terminal", front_end);
      if (start.failure == hosts::FrontEndFailure::NotInstalled &&
          terminal.failure == hosts::FrontEndFailure::NotInstalled) {
        start.error =
            "no front end can be found: there is no ombrith-window.so or ombrith-terminal.so in " +
            ModuleFoldersText() + " (ombrith render and --ui headless need none)";
      } else if (start.failure == hosts::FrontEndFailure::Unavailable &&
                 terminal.failure == hosts::FrontEndFailure::Unavailable) {
        start.error = "there is neither a display to open a window on nor a terminal to run in";
      } else if (terminal.host || start.failure == hosts::FrontEndFailure::Unavailable ||
                 start.failure == hosts::FrontEndFailure::NotInstalled) {
        start = std::move(terminal);
      } else if (terminal.failure != hosts::FrontEndFailure::Unavailable &&
                 terminal.failure != hosts::FrontEndFailure::NotInstalled) {
        // Neither can start, each for a reason of its own: both are said.
        start.error += "; " + terminal.error;
      }
    }
  }
  if (!start.host) {
    std::cerr << "ombrith: " << start.error << "\n";
    return start.failure == hosts::FrontEndFailure::Failed ? platform::ExitIoError
                                                           : platform::ExitUsage;
  }
  return RunInteractive(std::move(start), options);
}

}  // namespace app
