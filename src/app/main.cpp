// ombrith: the program as it was, in a window, a terminal, or headless; and
// `ombrith render`, which draws a landscape into files.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/command_line.h"
#include "app/render.h"
#include "app/run_program.h"

namespace {

constexpr const char* Description =
    "Ombrith: random terrain by midpoint displacement, shown as the oblique 320x200 VGA picture\n"
    "of the DOS program, driven from its text-mode menu.";

// The machine options as typed; turned into settings once parsing is done.
struct MachineText {
  std::string adapter = "vga";
  std::string fpu = "387";
  std::string clock;
  bool noMouse = false;
};

void AddMachineOptions(CLI::App& cli, MachineText& text, platform::MachineSettings& machine) {
  cli.add_option("--machine", text.adapter, "The display adapter: vga, or cga (which has no 320x200x256 mode)")
      ->type_name("ADAPTER")
      ->check(CLI::IsMember({"vga", "cga"}))
      ->group("Machine");
  cli.add_option("--free-memory", machine.freeMemory, "Bytes in the largest free memory block (default 573440)")
      ->type_name("BYTES")
      ->check(CLI::Range(0u, 1u << 20))
      ->group("Machine");
  cli.add_flag("--no-mouse", text.noMouse, "No mouse driver")->group("Machine");
  cli.add_option("--fpu", text.fpu, "The floating-point coprocessor: none, 8087, 287 or 387")
      ->type_name("FPU")
      ->check(CLI::IsMember({"none", "8087", "287", "387"}))
      ->group("Machine");
  cli.add_option("--clock", text.clock, "A DOS clock fixed at this time of day, HH:MM:SS.hh")
      ->type_name("TIME")
      ->check([](const std::string& value) { return app::ParseClock(value) ? std::string() : "not a time of day HH:MM:SS.hh"; })
      ->group("Machine");
}

void ApplyMachineText(const MachineText& text, platform::MachineSettings& machine) {
  machine.adapter = text.adapter == "cga" ? platform::Adapter::Cga : platform::Adapter::Vga;
  machine.coprocessor = text.fpu == "none" ? 0 : text.fpu == "8087" ? 1 : text.fpu == "287" ? 2 : 3;
  machine.mouse = !text.noMouse;
  if (!text.clock.empty()) machine.fixedClock = app::ParseClock(text.clock);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{Description, "ombrith"};
  cli.set_version_flag("--version", std::string("ombrith ") + OMBRITH_VERSION);
  cli.get_formatter()->column_width(34);

  app::RunOptions options;
  std::string ui = "auto";
  cli.add_option("--ui", ui, "Front end: auto (a window when a display can be opened, else the terminal), window, terminal, headless")
      ->type_name("UI")
      ->check(CLI::IsMember({"auto", "window", "terminal", "headless"}));
  hosts::FrontEndOptions& front_end = options.frontEndOptions;
  cli.add_option("--scale", front_end.scale, "Window: open it at N x 640 x 480 (default 1280 x 960)")
      ->type_name("N")
      ->check(CLI::Range(1, 8))
      ->group("Window");
  cli.add_flag("--fullscreen", front_end.fullscreen, "Window: start full screen (Alt+Enter toggles)")->group("Window");
  cli.add_flag("--mute", front_end.mute, "Window and terminal: no sound")->group("Window");
  cli.add_option("--terminal-charset", front_end.charset,
                 "Terminal: unicode (code page 437 as Unicode), or ascii for fonts without those characters")
      ->check(CLI::IsMember({"unicode", "ascii"}))
      ->group("Terminal");
  cli.add_option("--terminal-graphics", front_end.graphics,
                 "Terminal: how the picture is drawn: auto, symbols, sixel or kitty")
      ->check(CLI::IsMember({"auto", "symbols", "sixel", "kitty"}))
      ->group("Terminal");
  cli.add_option("--keys", options.keys,
                 "Headless: what the user types: characters as they stand, names in braces for the rest, "
                 "e.g. \" {Enter}gd{Esc}q{Space}\" ({Enter} {Esc} {Space} {F1}..{F12} {Left} {Ctrl+F10} {Alt+F4} "
                 "{Click} {RightClick} {MouseLeft N} {Wait MS} ...). When the script is used up and the program waits, "
                 "it ends with status 3")
      ->type_name("SCRIPT")
      ->group("Headless");
  cli.add_option("--screen-out", options.screenOut, "Headless: write the text screen to FILE when the program ends or waits")
      ->type_name("FILE")
      ->group("Headless");
  cli.add_option("--frame-out", options.frameOut, "Headless: write the mode-13h frame as a PNG likewise")
      ->type_name("FILE")
      ->group("Headless");
  MachineText machine_text;
  AddMachineOptions(cli, machine_text, options.machine);
  app::RenderOptions render_options;
  CLI::App* render = app::AddRenderCommand(cli, render_options);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e);
    std::cerr << "ombrith: " << e.what() << (render->parsed() ? " (see ombrith render --help)\n" : " (see ombrith --help)\n");
    return 2;
  }
  if (render->parsed()) return app::RunRender(render_options);
  ApplyMachineText(machine_text, options.machine);
  options.frontEnd = ui == "window" ? app::FrontEnd::Window
                   : ui == "terminal" ? app::FrontEnd::Terminal
                   : ui == "headless" ? app::FrontEnd::Headless
                                      : app::FrontEnd::Auto;
  return app::RunProgram(options);
}
