// The options of the program itself: the front end, the headless host's
// script and files, and the machine it emulates.
#include "app/command_line_parser.h"
#include "app/option_values.h"
#include "app/render/formats/file_kinds.h"
#include "app/syntax/numbers.h"

namespace app {

void Parser::DeclareProgramOptions() {
  RunOptions& run = result_.program;
  hosts::FrontEndOptions& front_end = run.front_end_options;
  AddChoice(cli_, "--ui", FrontEndNames, run.front_end,
            "The front end: auto (default: a window when a display can be opened, else the "
            "terminal), window, "
            "terminal or headless");
  AddNumber(cli_, "--scale", "1..8", front_end.scale, 1, 8,
            "Window: open it at that many times 640 x 480 (default 2)")
      ->group("Window");
  AddFlag(cli_, "--fullscreen", front_end.fullscreen,
          "Window: start full screen (Alt+Enter toggles)")
      ->group("Window");
  AddFlag(cli_, "--mute", front_end.mute, "Window and terminal: no sound")->group("Window");
  AddChoice(cli_, "--pace", PaceNames, run.pace,
            "How long the program's work takes: pc, as on a PC of the time (a Generate about 1.5 "
            "s, a Flip or an "
            "Invert about 0.3 s; the default in the window and the terminal), or instant (the "
            "default headless, "
            "where pc moves only the virtual clock)");
  AddChoice(cli_, "--terminal-charset", CharsetNames, front_end.charset,
            "Terminal: unicode (default: code page 437 as Unicode), or ascii for fonts without "
            "those characters")
      ->group("Terminal");
  AddChoice(cli_, "--terminal-graphics", GraphicsNames, front_end.graphics,
            "Terminal: how the picture is drawn (default auto)")
      ->group("Terminal");
  AddValue(
      cli_, "--keys", "SCRIPT", "a key script",
      [&run](const std::string& text) {
        run.keys = text;
        return true;
      },
      "Headless: what the user types: characters as they stand, names in braces for the rest, "
      "e.g. "
      "{Space}gd{Esc}q ({Enter} {Esc} {Space} {F1}..{F12} {Left} {Ctrl+F10} {Alt+F4} {Click} "
      "{RightClick} {MouseLeft N} {Wait MS} ...). When the script is used up and the program "
      "waits, it ends "
      "with status 3")
      ->group("Headless");
  AddFile(cli_, "--keys-file", run.keys_file,
          "Headless: the key script read from FILE (- for standard input), for scripts too long "
          "for an "
          "argument; its line breaks are not keys")
      ->group("Headless");
  AddFile(cli_, "--screen-out", run.screen_out,
          "Headless: write the text screen to FILE when the program ends or waits")
      ->group("Headless");
  AddFile(cli_, "--frame-out", run.frame_out,
          "Headless: write the screen as a PNG likewise: the 320x200 picture, or the text screen "
          "as 720x400; once a landscape has been generated, with the settings render --from "
          "takes",
          PictureFile, IsPictureFile)
      ->group("Headless");
}

void Parser::DeclareMachineOptions() {
  platform::MachineSettings& machine = result_.program.machine;
  AddChoice(cli_, "--machine", AdapterNames, machine.adapter,
            "The display adapter: vga (default), or cga, which has no 320x200x256 mode")
      ->group("Machine");
  AddNumber(cli_, "--free-memory", "BYTES", machine.free_memory, 0, 1u << 20,
            "Bytes in the largest free memory block (default 573440)")
      ->group("Machine");
  AddFlag(cli_, "--no-mouse", no_mouse_, "No mouse driver")->group("Machine");
  AddChoice(cli_, "--fpu", FpuNames, machine.coprocessor,
            "The floating-point coprocessor (default 387)")
      ->group("Machine");
  AddValue(
      cli_, "--clock", "HH:MM:SS.hh",
      "a time of day H:MM:SS or HH:MM:SS, with .hh for hundredths if wanted",
      [&machine](const std::string& text) {
        const auto time = ParseClock(text);
        if (time) machine.fixed_clock = time;
        return time.has_value();
      },
      "A DOS clock that always reads this time of day")
      ->group("Machine");
}

}  // namespace app
