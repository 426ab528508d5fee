// The options of the program itself: the front end, the headless host's
// script and files, the settings file and the machine it emulates; and the
// settings file's lines, read as the command line reads those options: the
// same checks, the same words when a value is wrong, the command line first.
#include <algorithm>

#include "app/command_line.h"
#include "app/command_line_parser.h"
#include "app/option_values.h"
#include "app/quoting.h"
#include "app/render/formats/file_kinds.h"
#include "app/suggestions.h"
#include "app/syntax/numbers.h"

namespace app {
namespace {

constexpr uint64_t LargestWindowSide = 32767;  // X's largest window

// WIDTHxHEIGHT, each a number of the command line's grammar: a hexadecimal
// one's x after its 0x is its own, the next one is the separator.
bool TakeWindowSize(const std::string& text, hosts::FrontEndOptions& front_end) {
  // Without this, the x of a 0x prefix would be taken for the separator. In "0x400x300" the search
  // starts at index 2 and finds the x at index 5, giving "0x400" and "300".
  const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::size_t by = text.find_first_of("xX", hex ? 2 : 0);
  // A lone hexadecimal number such as "0x300" ends here too: its only x belongs to the prefix, so
  // it is not read as 0 by 300.
  if (by == std::string::npos) return false;
  const auto width = ParseNumber(std::string_view(text).substr(0, by), LargestWindowSide);
  const auto height = ParseNumber(std::string_view(text).substr(by + 1), LargestWindowSide);
  // ParseNumber is given only the upper limit, so zero is refused here. Both sides are checked
  // before either is stored, and a refused text leaves the size as it was.
  if (!width || !height || *width == 0 || *height == 0) return false;
  front_end.window_width = static_cast<int>(*width);
  front_end.window_height = static_cast<int>(*height);
  return true;
}

// A settings file starts the window or the terminal: the headless host is
// for scripts, which say so on their command line.
inline constexpr NameTable<FrontEnd, 3> SettingsFrontEndNames{{
    {"auto", FrontEnd::Auto},
    {"window", FrontEnd::Window},
    {"terminal", FrontEnd::Terminal},
}};

// A flag's value in a file: the words a user would write for it.
std::optional<bool> FlagValue(const std::string& text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

// Either of the two gives the window's size.
bool GivesWindowSize(const std::string& name) { return name == "scale" || name == "window-size"; }

// What is wrong with the name of a line, or nothing.
std::string NameComplaint(const std::string& name) {
  // The names are those of SettingNames, without dashes, so "--scale" in a file is not a setting.
  const std::vector<std::string>& names = SettingNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return {};
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  // Leading dashes are dropped, so "--scale" in a file still leads to "scale". For a name of
  // dashes only, find_first_not_of gives npos, and min turns that into the name's length, which
  // makes substr return an empty text instead of throwing.
  const std::string near =
      Nearest(name.substr(std::min(name.find_first_not_of('-'), name.size())), names);
  // The full list of settings is given only when no name is near enough to suggest.
  if (!near.empty()) return "unknown setting " + Escaped(name) + ": did you mean " + near + "?";
  return Escaped(name) + " is not a setting: a settings file holds " + list;
}

}  // namespace

// Ties each option to its field in result_.program. The callbacks hold references into it, so the
// result has to live as long as the parser may call them, which includes TakeSetting's calls for a
// settings file.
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
  // The second text completes "takes ..., not ..." in an error, and the callback returns false to
  // refuse a value. TakeSetting uses such a pair again for the window-size line of a file.
  AddValue(
      cli_, "--window-size", "WIDTHxHEIGHT",
      "a size WIDTHxHEIGHT in points, each a number from 1 to " +
          std::to_string(LargestWindowSide) + NumberGrammar,
      [&front_end](const std::string& text) { return TakeWindowSize(text, front_end); },
      "Window: open it at this size, e.g. 1000x750, made smaller where the screen has no room "
      "for it; the settings file keeps the size the window is left at")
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
  // Any text is accepted at this point, even an empty one, which still counts as a script given;
  // mistakes inside the script are not found by this callback.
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

void Parser::DeclareSettingsOptions() {
  RunOptions& run = result_.program;
  // The same file is read at the start and written back by KeepWindow, which a standard stream
  // cannot serve, so "-" is refused although --keys-file takes it.
  AddFile(cli_, "--config", run.config,
          "The window's and the terminal's choices from FILE, under the command line's; the "
          "window keeps its size and full screen there as it closes (default "
          "$XDG_CONFIG_HOME/ombrith/ombrith.conf, else ~/.config/ombrith/ombrith.conf)",
          "a settings file's name", [](const std::string& text) { return text != "-"; })
      ->group("Settings");
  AddFlag(cli_, "--no-config", run.no_config, "No settings file: none is read, none written")
      ->group("Settings");
}

// Returns the first clash found, or an empty text when there is none. It asks cli_ for the options
// that were given, so it has meaning only after the arguments have been parsed.
std::string Parser::ProgramClash() const {
  const auto given = [this](const char* name) { return cli_.count(name) > 0; };
  if (given("--scale") && given("--window-size"))
    return "--scale and --window-size both give the window's size: give one of them";
  if (given("--config") && given("--no-config"))
    return "--config names a settings file and --no-config asks for none: give one of them";
  // Here the value counts and not just the presence of --ui: --config goes with --ui window.
  // Without --ui, front_end is not set to Headless by the command line's choice of a front end.
  if (given("--config") && result_.program.front_end == FrontEnd::Headless)
    return "--config is for the window and the terminal: --ui headless reads no settings";
  return {};
}

void Parser::DeclareMachineOptions() {
  platform::MachineSettings& machine = result_.program.machine;
  AddChoice(cli_, "--machine", AdapterNames, machine.adapter,
            "The display adapter: vga (default), or cga, which has no 320x200x256 mode")
      ->group("Machine");
  // The largest value is 1u << 20, which is 1048576 bytes.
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
        // The clock is set only when the text parses, so a refused time leaves fixed_clock as it
        // was.
        const auto time = ParseClock(text);
        if (time) machine.fixed_clock = time;
        return time.has_value();
      },
      "A DOS clock that always reads this time of day")
      ->group("Machine");
}

// Each name is the option's without its dashes, and TakeSetting and TakeSettings put "--" back to
// look it up. A name added here therefore needs an option of the same name, and a value that
// TakeSetting can read. The order is the one NameComplaint lists them in.
const std::vector<std::string>& SettingNames() {
  static const std::vector<std::string> names = {
      "ui",   "scale", "window-size",      "fullscreen",
      "mute", "pace",  "terminal-charset", "terminal-graphics"};
  return names;
}

// Stores the value in result_.program and returns an empty text, or returns the complaint and
// stores nothing for ui and the flags. The name must have passed NameComplaint first, since the
// lookup at the end relies on a known one.
std::string Parser::TakeSetting(const std::string& name, const std::string& value) {
  hosts::FrontEndOptions& front_end = result_.program.front_end_options;
  if (name == "ui") {
    // Gets its own message because the value is a real one for --ui, and a plain "not" would
    // puzzle the user.
    if (value == "headless")
      return "ui = headless is for the command line: a settings file takes " +
             NameChoice(SettingsFrontEndNames);
    // Read from the shorter table instead of by --ui's own check, which would let headless
    // through.
    const auto ui = ValueNamed(SettingsFrontEndNames, value);
    if (ui) result_.program.front_end = *ui;
    return ui ? "" : "ui takes " + NameChoice(SettingsFrontEndNames) + ", not " + Quoted(value);
  }
  // On the command line these two are flags without a value, so there is no check of theirs to
  // reuse; a file has to spell out yes or no.
  if (name == "fullscreen" || name == "mute") {
    const auto on = FlagValue(value);
    // The conditional picks which field to assign, and a value that is neither word changes
    // neither field.
    if (on) (name == "mute" ? front_end.mute : front_end.fullscreen) = *on;
    return on ? "" : name + " takes yes or no, not " + Quoted(value);
  }
  // The words and the check recorded for the option of the same name, so a file and the command
  // line accept the same values. at() throws for a name that was never recorded.
  const auto& [takes, accept] = program_values_.at("--" + name);
  if (accept(value)) return {};
  return name + " takes " + takes + ", not " + Quoted(value);
}

// Goes through the lines in order with two parsers: check tries every known setting on a scratch
// result, and take stores just the accepted ones in command_line. A bad or repeated line thus
// never reaches the real options, and a line that the command line overrides still has its value
// checked.
SettingsTaken TakeSettings(const std::vector<SettingLine>& lines, CommandLine& command_line) {
  SettingsTaken taken;
  CommandLine checked;  // where a value goes that the command line's stands over
  Parser check(checked);
  Parser take(command_line);
  const auto given = [&command_line](const std::string& name) {
    // Scale and window-size stand for one choice, so either option holds back both lines: with
    // --scale 3, a file's "window-size = 1000x750" is not applied.
    if (GivesWindowSize(name))
      return command_line.given.count("--scale") + command_line.given.count("--window-size") > 0;
    return command_line.given.count("--" + name) > 0;
  };
  for (const SettingLine& line : lines) {
    std::string complaint = NameComplaint(line.name);
    // Runs only for a known name, as TakeSetting requires.
    if (complaint.empty()) complaint = check.TakeSetting(line.name, line.value);
    // Only an accepted line counts as the first. For scale lines of 9, 3 and 4, the 9 is refused
    // for its value, the 3 counts, and the 4 is refused with the number of the 3's line. A bad
    // value is reported before a repetition.
    if (const auto first = taken.counted.find(line.name);
        complaint.empty() && first != taken.counted.end()) {
      complaint = line.name + " is given more than once: line " +
                  std::to_string(first->second.number) + " gives it first";
    }
    if (!complaint.empty()) {
      taken.complaints.push_back({line.number, complaint});
      continue;
    }
    // Recorded even when the command line's value stands, so that a second such line is still
    // reported as a repetition.
    taken.counted.emplace(line.name, line);
    // The given set is not changed by what a file supplies, so a file's scale line does not hold
    // back its own window-size line.
    if (!given(line.name)) take.TakeSetting(line.name, line.value);
  }
  return taken;
}

}  // namespace app
