// The parser of the command line, private to the files that declare its
// options (the program's and the machine's, render's) and the one that runs
// it: the two commands, the ways an option is declared, each with its check
// and what its errors say, and the first complaint about a value.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/parsed_command_line.h"
#include "app/syntax/numbers.h"
#include "app/syntax/value_names.h"

namespace app {

// The two commands, their options, and the first complaint about a value.
class Parser {
 public:
  explicit Parser(CommandLine& result);

  void Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // A settings file's line: its value checked and taken as the command line
  // takes its option's. What is wrong with it, or nothing.
  std::string TakeSetting(const std::string& name, const std::string& value);

 private:
  using Accept = std::function<bool(const std::string&)>;

  static constexpr const char* NumberGrammar = " (decimal, or hexadecimal after 0x)";
  static constexpr const char* PictureFile =
      "a name for a PNG file (ending in .png, or with no extension), or - for standard output";

  // Each in the file of its command.
  void DeclareProgramOptions();
  void DeclareSettingsOptions();
  void DeclareMachineOptions();
  void DeclareRenderOptions();
  void DeclareRenderFileOptions();

  // An option with one value: `accept` checks the text and takes it into the
  // settings; takes says what it needs, for the errors.
  CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& value_name,
                        const std::string& takes, const Accept& accept,
                        const std::string& description);

  // An option that may be given again and again: fits checks each value,
  // take has them all, in the order given.
  CLI::Option* AddRepeated(CLI::App& app, const std::string& name, const std::string& value_name,
                           const std::string& takes, const Accept& fits,
                           const std::function<void(const std::vector<std::string>&)>& take,
                           const std::string& description);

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
                       bool (*fits)(const std::string&) = nullptr);

  // A flag takes no value: CLI11 would read --mute=no as not muted.
  static CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& target,
                              const std::string& description);

  // A length in metres: a decimal number from 1.2e-38, just above the
  // smallest normal float (a mesh's positions are floats, and a smaller
  // length would collapse them onto each other), to 100000.
  CLI::Option* AddMetres(CLI::App& app, const std::string& name, double& target,
                         const std::string& description);

  // Keeps the first complaint whole; CLI11 puts the option's name before it.
  std::string Reject(const std::string& complaint);

  bool InRender() const;
  std::string Prefix() const;
  std::string HelpHint() const;
  static std::vector<std::string> OptionNames(const CLI::App& app);
  void Fail(std::ostream& err, const std::string& line);

  // What CLI11 found wrong, said as the program says it.
  std::string Complaint(const CLI::ParseError& e) const;

  // The first argument that neither command took, if any.
  std::string Extra() const;

  // Two of the program's options that cannot go together, if any are given.
  std::string ProgramClash() const;

  std::string CompletionData() const;

  CLI::App cli_;
  CLI::App* render_ = nullptr;
  CommandLine& result_;
  bool in_render_ = false;  // the error is in render's part of the line
  bool completion_data_ = false;
  bool no_mouse_ = false;
  std::string complaint_;
  std::map<std::string, std::string> takes_;
  // The program's options with one value, by name: what each takes, and its check.
  std::map<std::string, std::pair<std::string, Accept>> program_values_;
};

}  // namespace app
