/*
 * Declares the two commands to CLI11, runs it over the arguments and turns the outcome into a
 * CommandLine. The options' checks store good values while CLI11 parses and keep the first
 * complaint about a bad one, which is then preferred to CLI11's own wording. Arguments left over
 * and options that clash are looked for only once parsing has succeeded. Errors end in Fail, which
 * writes one line and sets the usage status.
 */
#include "app/command_line.h"

#include <algorithm>

#include "app/command_line_parser.h"
#include "app/completion_data.h"
#include "app/help_layout.h"
#include "app/quoting.h"
#include "app/suggestions.h"
#include "platform/exit_status.h"

namespace app {
namespace {

constexpr const char* Description =
    "Ombrith: random terrain by midpoint displacement, shown as the oblique 320x200 VGA picture of "
    "the DOS "
    "program, driven from its text-mode menu.";

}  // namespace

Parser::Parser(CommandLine& result) : cli_(Description, "ombrith"), result_(result) {
  cli_.formatter(std::make_shared<HelpFormatter>());
  cli_.set_version_flag("--version", std::string("ombrith ") + OMBRITH_VERSION,
                        "Print the version and end");
  cli_.set_help_flag("-h,--help", "Print this help and end");
  // Leftover arguments then raise no CLI11 error but stay in remaining(), where Extra finds them
  // and can suggest a near name.
  cli_.allow_extras();
  // The empty group hides the option from the help; OptionNames and CompletionData skip such
  // options too.
  cli_.add_flag("--completion-data", completion_data_)->group("");
  DeclareProgramOptions();
  DeclareSettingsOptions();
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

void Parser::Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // CLI11 would take the next argument as the value of --seed=.
  for (const std::string& arg : args) {
    // Matches only when the first = is also the last character: --seed= does, --seed=a= does not.
    // The length test leaves out a bare --=.
    if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
        arg.find('=') == arg.size() - 1) {
      const std::string name = arg.substr(0, arg.size() - 1);
      if (const auto takes = takes_.find(name); takes != takes_.end()) {
        // CLI11 has not run yet, so render_->parsed() cannot tell which command the error belongs
        // to; the position of the word render decides the prefix instead.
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
    // CLI11 reports help and version as exceptions with exit code 0; exit prints their text to
    // out.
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
  // Leftovers are reported before clashes, so an unknown option is named first.
  if (const std::string extra = Extra(); !extra.empty()) return Fail(err, extra);
  if (!render_->parsed()) {
    if (const std::string clash = ProgramClash(); !clash.empty()) return Fail(err, clash);
  }
  result_.program.machine.mouse = !no_mouse_;
  // Only the options of the command that runs are recorded, flags included, under the names CLI11
  // gives them.
  for (const CLI::Option* o : (render_->parsed() ? *render_ : cli_).get_options()) {
    if (o->count() > 0) result_.given.insert(o->get_name());
  }
  if (render_->parsed()) {
    result_.command = CommandLine::Command::Render;
  } else {
    result_.command = CommandLine::Command::Program;
  }
}

// Both the check and the callback call accept, so it can run more than once for one value. It must
// therefore bear repeating: assigning to a target does, appending to a list would not.
CLI::Option* Parser::AddValue(CLI::App& app, const std::string& name, const std::string& value_name,
                              const std::string& takes, const Accept& accept,
                              const std::string& description) {
  takes_[name] = takes;
  if (&app == &cli_) program_values_[name] = {takes, accept};  // render has a --scale too
  return app
      .add_option_function<std::string>(
          name, [accept](const std::string& text) { accept(text); }, description)
      ->type_name(value_name)
      ->check([this, name, takes, accept](const std::string& text) {
        // To CLI11 an empty string from a check means the value is good; other text is the error.
        if (accept(text)) return std::string();
        return Reject(name + " takes " + takes + ", not " + Quoted(text));
      });
}

// Here fits only judges one value and stores nothing; take receives the whole list, so it may
// replace what its target held.
CLI::Option* Parser::AddRepeated(CLI::App& app, const std::string& name,
                                 const std::string& value_name, const std::string& takes,
                                 const Accept& fits,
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

CLI::Option* Parser::AddFile(CLI::App& app, const std::string& name,
                             std::optional<std::string>& target, const std::string& description,
                             const std::string& takes, bool (*fits)(const std::string&)) {
  return AddValue(
      app, name, "FILE", takes,
      [&target, fits](const std::string& text) {
        // A refused name leaves target as it was. The reference is kept in the option, so target
        // must live as long as the parser uses it.
        if (text.empty() || (fits != nullptr && !fits(text))) return false;
        target = text;
        return true;
      },
      description);
}

CLI::Option* Parser::AddFlag(CLI::App& app, const std::string& name, bool& target,
                             const std::string& description) {
  // With overrides disabled, CLI11 raises an error for a flag given a value, which Complaint
  // recognises by its wording.
  return app.add_flag(name, target, description)->disable_flag_override();
}

std::string Parser::Reject(const std::string& complaint) {
  // Later complaints do not replace the first, but each is still returned so that CLI11 sees the
  // check fail.
  if (complaint_.empty()) complaint_ = complaint;
  return complaint;
}

// in_render_ serves the check made before CLI11 runs, parsed() everything after it.
bool Parser::InRender() const { return in_render_ || render_->parsed(); }

std::string Parser::Prefix() const { return InRender() ? "ombrith render: " : "ombrith: "; }

std::string Parser::HelpHint() const {
  return InRender() ? " (see ombrith render --help)" : " (see ombrith --help)";
}

std::vector<std::string> Parser::OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* o : app.get_options()) {
    if (!o->get_group().empty()) names.push_back(o->get_name());
  }
  return names;
}

void Parser::Fail(std::ostream& err, const std::string& line) {
  err << Prefix() << line << "\n";
  // Done leaves the caller no command to run, only the status.
  result_.command = CommandLine::Command::Done;
  result_.status = platform::ExitUsage;
}

std::string Parser::Complaint(const CLI::ParseError& e) const {
  if (!complaint_.empty()) return complaint_;
  const std::string what = e.what();
  // These tests rest on CLI11's message texts. This one starts with the flag's name without
  // dashes, so they are put back.
  if (what.find("disallowed flag override") != std::string::npos)
    return "--" + what.substr(0, what.find(' ')) + " takes no value";
  // A mismatch message starts with the option's name and a colon, so "--seed: At Most 1 ..." gives
  // --seed, the key into takes_.
  const std::string name = what.substr(0, what.find(':'));
  const auto takes = takes_.find(name);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && takes != takes_.end()) {
    if (what.find("At Most") != std::string::npos)
      return name + " is given more than once; it takes one value";
    return name + " takes " + takes->second + ", and none is given";
  }
  return what + HelpHint();
}

std::string Parser::Extra() const {
  const CLI::App& app = render_->parsed() ? *render_ : cli_;
  const CLI::App& other = render_->parsed() ? cli_ : *render_;
  std::vector<std::string> extras = cli_.remaining();
  if (extras.empty()) extras = render_->remaining();
  // A repeated render may leave nothing over, so the count gives it away.
  if (extras.empty() && render_->count() > 1) extras = {"render"};
  if (extras.empty()) return {};
  const std::string& typed = extras.front();
  std::vector<std::string> names;
  // A lone - counts as a plain argument, not an option.
  const bool option = typed.rfind("-", 0) == 0 && typed.size() > 1;
  if (option) {
    // Drops a value given with =, so --scale=3 is looked up as --scale.
    const std::string key = typed.substr(0, typed.find('='));
    // An exact name of the other command is pointed out before any guess at a misspelling.
    const std::vector<std::string> others = OptionNames(other);
    if (std::find(others.begin(), others.end(), key) != others.end()) {
      return key + (render_->parsed() ? " is an option of ombrith, not of render"
                                      : " is an option of ombrith render");
    }
    const std::string near = Nearest(key, OptionNames(app));
    return "unknown option " + Escaped(key) +
           (near.empty() ? HelpHint() : ": did you mean " + near + "?");
  }
  // Render is the only word the program expects; within render the list stays empty and no word is
  // suggested.
  if (!render_->parsed()) names.push_back("render");
  const std::string near = Nearest(typed, names);
  return "unexpected argument " + Quoted(typed) +
         (near.empty() ? HelpHint() : ": did you mean " + near + "?");
}

std::string Parser::CompletionData() const {
  std::vector<CompletionOption> options;
  const auto add = [&options](const CLI::App& app, const std::string& command) {
    for (const CLI::Option* o : app.get_options()) {
      if (o->get_group().empty()) continue;
      // A type size of 0 marks a flag, which is listed with an empty value name.
      options.push_back(
          {command, o->get_name(), o->get_type_size() == 0 ? "" : o->get_type_name()});
    }
  };
  add(cli_, "ombrith");
  add(*render_, "ombrith render");
  // The app:: is needed, since the plain name would find this member function.
  return app::CompletionData("ombrith", {"render"}, options);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) {
  CommandLine result;
  // The parser writes through a reference to result, so result is declared first and outlives it.
  Parser parser(result);
  parser.Parse(args, out, err);
  return result;
}

}  // namespace app
