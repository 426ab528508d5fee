#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "app/completion_data.h"
#include "app/help_layout.h"
#include "app/option_values.h"
#include "app/quoting.h"
#include "app/render/formats/file_kinds.h"
#include "app/render/model/settings.h"
#include "app/suggestions.h"
#include "app/syntax/numbers.h"
#include "platform/exit_status.h"

namespace app {
namespace {

constexpr const char* Description =
    "Ombrith: random terrain by midpoint displacement, shown as the oblique 320x200 VGA picture of "
    "the DOS "
    "program, driven from its text-mode menu.";
constexpr const char* NumberGrammar = " (decimal, or hexadecimal after 0x)";

// The two commands, their options, and the first complaint about a value.
class Parser {
 public:
  explicit Parser(CommandLine& result) : cli_(Description, "ombrith"), result_(result) {
    cli_.formatter(std::make_shared<HelpFormatter>());
    cli_.set_version_flag("--version", std::string("ombrith ") + OMBRITH_VERSION,
                          "Print the version and end");
    cli_.set_help_flag("-h,--help", "Print this help and end");
    cli_.allow_extras();
    cli_.add_flag("--completion-data", completion_data_)->group("");
    DeclareProgramOptions();
    DeclareMachineOptions();
    render_ = cli_.add_subcommand(
        "render",
        "Generate and draw a landscape headless and write it to files: the picture, the "
        "height map, a mesh, statistics");
    render_->formatter(cli_.get_formatter());
    render_->set_help_flag("-h,--help", "Print this help and end");
    render_->allow_extras();
    DeclareRenderOptions();
  }

  void Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // CLI11 would take the next argument as the value of --seed=.
    for (const std::string& arg : args) {
      if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
          arg.find('=') == arg.size() - 1) {
        const std::string name = arg.substr(0, arg.size() - 1);
        if (const auto takes = takes_.find(name); takes != takes_.end()) {
          in_render_ = std::find(args.begin(), args.end(), "render") <
                       std::find(args.begin(), args.end(), arg);
          return Fail(err, name + " takes " + takes->second + ", not \"\"");
        }
      }
    }
    std::vector<std::string> reversed(args.rbegin(),
                                      args.rend());  // CLI11 takes them from the back
    try {
      cli_.parse(reversed);
    } catch (const CLI::ParseError& e) {
      if (e.get_exit_code() == 0) {
        result_.status = cli_.exit(e, out, err);
        return;
      }
      Fail(err, Complaint(e));
      return;
    }
    if (completion_data_) {
      out << CompletionData();
      result_.status = platform::ExitOk;
      return;
    }
    if (const std::string extra = Extra(); !extra.empty()) return Fail(err, extra);
    result_.program.machine.mouse = !no_mouse_;
    if (render_->parsed()) {
      result_.command = CommandLine::Command::Render;
    } else {
      result_.command = CommandLine::Command::Program;
    }
  }

 private:
  using Accept = std::function<bool(const std::string&)>;

  // An option with one value: `accept` checks the text and takes it into the
  // settings; takes says what it needs, for the errors.
  CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& value_name,
                        const std::string& takes, const Accept& accept,
                        const std::string& description) {
    takes_[name] = takes;
    return app
        .add_option_function<std::string>(
            name, [accept](const std::string& text) { accept(text); }, description)
        ->type_name(value_name)
        ->check([this, name, takes, accept](const std::string& text) {
          if (accept(text)) return std::string();
          return Reject(name + " takes " + takes + ", not " + Quoted(text));
        });
  }

  // An option that may be given again and again: fits checks each value,
  // take has them all, in the order given.
  CLI::Option* AddRepeated(CLI::App& app, const std::string& name, const std::string& value_name,
                           const std::string& takes, const Accept& fits,
                           const std::function<void(const std::vector<std::string>&)>& take,
                           const std::string& description) {
    takes_[name] = takes;
    return app.add_option_function<std::vector<std::string>>(name, take, description)
        ->type_name(value_name)
        ->check([this, name, takes, fits](const std::string& text) {
          if (fits(text)) return std::string();
          return Reject(name + " takes " + takes + ", not " + Quoted(text));
        });
  }

  // One of a table's names; target is the value, or an optional of it.
  template <typename Value, std::size_t N, typename Target>
  CLI::Option* AddChoice(CLI::App& app, const std::string& name, const NameTable<Value, N>& table,
                         Target& target, const std::string& description) {
    return AddValue(
        app, name, NameList(table), NameChoice(table),
        [&table, &target](const std::string& text) {
          const auto value = ValueNamed(table, text);
          if (value) target = *value;
          return value.has_value();
        },
        description);
  }

  template <typename Number>
  CLI::Option* AddNumber(CLI::App& app, const std::string& name, const std::string& value_name,
                         Number& target, uint64_t smallest, uint64_t largest,
                         const std::string& description) {
    const std::string takes = smallest == 0 && largest == UINT32_MAX
                                  ? "a 32-bit number" + std::string(NumberGrammar)
                                  : "a number from " + std::to_string(smallest) + " to " +
                                        std::to_string(largest) + NumberGrammar;
    return AddValue(
        app, name, value_name, takes,
        [&target, smallest, largest](const std::string& text) {
          const auto value = ParseNumber(text, largest);
          if (!value || *value < smallest) return false;
          target = static_cast<Number>(*value);
          return true;
        },
        description);
  }

  // A file name: any but an empty one, or those that fits allows, which
  // takes describes.
  CLI::Option* AddFile(CLI::App& app, const std::string& name, std::optional<std::string>& target,
                       const std::string& description, const std::string& takes = "a file name",
                       bool (*fits)(const std::string&) = nullptr) {
    return AddValue(
        app, name, "FILE", takes,
        [&target, fits](const std::string& text) {
          if (text.empty() || (fits != nullptr && !fits(text))) return false;
          target = text;
          return true;
        },
        description);
  }

  static constexpr const char* PictureFile =
      "a name for a PNG file (ending in .png, or with no extension), or - for standard output";

  // A flag takes no value: CLI11 would read --mute=no as not muted.
  static CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& target,
                              const std::string& description) {
    return app.add_flag(name, target, description)->disable_flag_override();
  }

  void DeclareProgramOptions() {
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
            "as 720x400",
            PictureFile, IsPictureFile)
        ->group("Headless");
  }

  void DeclareMachineOptions() {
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

  void DeclareRenderOptions() {
    RenderOptions& render = result_.render;
    RenderSettings& settings = render.settings;
    CLI::App& app = *render_;
    AddNumber(app, "--seed", "N", settings.seed, 0, UINT32_MAX,
              "RandomSeed before the first generation, decimal or 0x-hex (default 0, as the "
              "program starts)")
        ->each([&render](const std::string&) { render.seed_given = true; });
    AddChoice(app, "--roughness", RoughnessNames, settings.roughness,
              "The Settings choice (default normal)")
        ->each([&render](const std::string&) { render.roughness_given = true; });
    AddNumber(app, "--generations", "N", settings.generations, 0, UINT32_MAX,
              "Which landscape: the one the N-th Generate in a row shows, at once for any N "
              "(default 1; 0 keeps the "
              "cleared map)")
        ->each([&render](const std::string&) { render.generations_given = true; });
    AddRepeated(
        app, "--view", NameList(ViewNames), NameChoice(ViewNames),
        [](const std::string& text) { return ValueNamed(ViewNames, text).has_value(); },
        [&render](const std::vector<std::string>& names) {
          for (const std::string& name : names)
            render.settings.views.push_back(*ValueNamed(ViewNames, name));
          render.views_given = true;
        },
        "The View choices after generating; repeatable, applied in the order given");
    AddChoice(app, "--edges", EdgeNames, settings.edges, "The Edge choice (default smart)")
        ->each([&render](const std::string&) { render.edges_given = true; });
    AddFile(app, "--from", render.from,
            "Take the settings a picture (or 16-bit height map) of ombrith render carries; options "
            "given beside it win");
    AddFile(app, "--out", render.out, "The picture as a PNG (- for standard output)", PictureFile,
            IsPictureFile);
    AddNumber(app, "--scale", "1..8", render.scale, 1, 8,
              "Each pixel as that many pixels across and down (default 1)");
    AddFlag(app, "--aspect", render.aspect,
            "Stretch rows by 6/5, for the 4:3 shape of the monitors of the time");
    AddRepeated(
        app, "--heightmap", "FILE", "a file name ending in " + NameChoice(HeightMapExtensions),
        IsHeightMapFile,
        [&render](const std::vector<std::string>& names) { render.heightmaps = names; },
        "The 129 x 129 height map, as .csv, .png (16-bit grey), .pgm or .r16, each 16-bit value (h "
        "+ 63) x 520; "
        ".json for the statistics with the numbers an engine import needs; repeatable");
    AddFile(app, "--mesh", render.mesh,
            "The height map as a mesh of 129 x 129 vertices in metres, oriented as the picture: "
            ".glb or .gltf (+Y up, "
            "normals and colours), .obj (+Y up, colours) or .stl (+Z up)",
            "a file name ending in " + NameChoice(MeshExtensions), IsMeshFile);
    AddMetres(app, "--spacing", render.spacing,
              "Metres between neighbouring grid points (default 30)");
    AddMetres(app, "--height-scale", render.height_scale,
              "Metres a step of height, of -63..63 (default 10)");
    AddFlag(app, "--stats", render.stats,
            "Print seeds, height range, clamped and land counts and the numbers an engine import "
            "needs as JSON on "
            "standard output, one line a landscape");
    AddNumber(app, "--count", "N", render.count, 1, UINT32_MAX,
              "Render N landscapes, from the --generations-th on; file names then need {n} (the "
              "generation) or "
              "{seed} (the seed before it, 8 hex digits)");
    AddNumber(app, "--jobs", "N", render.jobs, 1, 1024,
              "Workers of --count, each a process (default one a processor)");
  }

  // A length in metres: a decimal number from 1.2e-38, just above the
  // smallest normal float (a mesh's positions are floats, and a smaller
  // length would collapse them onto each other), to 100000.
  CLI::Option* AddMetres(CLI::App& app, const std::string& name, double& target,
                         const std::string& description) {
    return AddValue(
        app, name, "METRES", "a length in metres from 1.2e-38 to 100000",
        [&target](const std::string& text) {
          double value = 0;
          const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
          if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return false;
          if (!(value >= 1.2e-38 && value <= 100'000)) return false;
          target = value;
          return true;
        },
        description);
  }

  // Keeps the first complaint whole; CLI11 puts the option's name before it.
  std::string Reject(const std::string& complaint) {
    if (complaint_.empty()) complaint_ = complaint;
    return complaint;
  }

  bool InRender() const { return in_render_ || render_->parsed(); }

  std::string Prefix() const { return InRender() ? "ombrith render: " : "ombrith: "; }

  std::string HelpHint() const {
    return InRender() ? " (see ombrith render --help)" : " (see ombrith --help)";
  }

  static std::vector<std::string> OptionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* o : app.get_options()) {
      if (!o->get_group().empty()) names.push_back(o->get_name());
    }
    return names;
  }

  void Fail(std::ostream& err, const std::string& line) {
    err << Prefix() << line << "\n";
    result_.command = CommandLine::Command::Done;
    result_.status = platform::ExitUsage;
  }

  // What CLI11 found wrong, said as the program says it.
  std::string Complaint(const CLI::ParseError& e) const {
    if (!complaint_.empty()) return complaint_;
    const std::string what = e.what();
    if (what.find("disallowed flag override") != std::string::npos)
      return "--" + what.substr(0, what.find(' ')) + " takes no value";
    const std::string name = what.substr(0, what.find(':'));
    const auto takes = takes_.find(name);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && takes != takes_.end()) {
      if (what.find("At Most") != std::string::npos)
        return name + " is given more than once; it takes one value";
      return name + " takes " + takes->second + ", and none is given";
    }
    return what + HelpHint();
  }

  // The first argument that neither command took, if any.
  std::string Extra() const {
    const CLI::App& app = render_->parsed() ? *render_ : cli_;
    const CLI::App& other = render_->parsed() ? cli_ : *render_;
    std::vector<std::string> extras = cli_.remaining();
    if (extras.empty()) extras = render_->remaining();
    if (extras.empty() && render_->count() > 1) extras = {"render"};
    if (extras.empty()) return {};
    const std::string& typed = extras.front();
    std::vector<std::string> names;
    const bool option = typed.rfind("-", 0) == 0 && typed.size() > 1;
    if (option) {
      const std::string key = typed.substr(0, typed.find('='));
      const std::vector<std::string> others = OptionNames(other);
      if (std::find(others.begin(), others.end(), key) != others.end()) {
        return key + (render_->parsed() ? " is an option of ombrith, not of render"
                                        : " is an option of ombrith render");
      }
      const std::string near = Nearest(key, OptionNames(app));
      return "unknown option " + Escaped(key) +
             (near.empty() ? HelpHint() : ": did you mean " + near + "?");
    }
    if (!render_->parsed()) names.push_back("render");
    const std::string near = Nearest(typed, names);
    return "unexpected argument " + Quoted(typed) +
           (near.empty() ? HelpHint() : ": did you mean " + near + "?");
  }

  std::string CompletionData() const {
    std::vector<CompletionOption> options;
    const auto add = [&options](const CLI::App& app, const std::string& command) {
      for (const CLI::Option* o : app.get_options()) {
        if (o->get_group().empty()) continue;
        options.push_back(
            {command, o->get_name(), o->get_type_size() == 0 ? "" : o->get_type_name()});
      }
    };
    add(cli_, "ombrith");
    add(*render_, "ombrith render");
    return app::CompletionData("ombrith", {"render"}, options);
  }

  CLI::App cli_;
  CLI::App* render_ = nullptr;
  CommandLine& result_;
  bool in_render_ = false;  // the error is in render's part of the line
  bool completion_data_ = false;
  bool no_mouse_ = false;
  std::string complaint_;
  std::map<std::string, std::string> takes_;
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) {
  CommandLine result;
  Parser parser(result);
  parser.Parse(args, out, err);
  return result;
}

}  // namespace app
