/*
 * Keeps CLI11's help layout but wraps the descriptions before they are laid out. Options and
 * subcommands both go through Entry, which wraps to the space right of the name column; the
 * program's own description gets the full width.
 */
#include "app/help_layout.h"

#include <sstream>

namespace app {
namespace {

constexpr std::size_t HelpWidth = 80;
constexpr std::size_t NameColumn = 30;

}  // namespace

std::string Wrap(std::string_view text, std::size_t width) {
  std::string wrapped;
  std::size_t line = 0;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    // The 1 is the space before the word: at width 10, "aaaa bbbbb" fits exactly (4 + 1 + 5). A
    // line's first word skips this test, so a word too long for the width causes no empty line.
    if (line > 0 && line + 1 + word.size() > width) {
      wrapped += '\n';
      line = 0;
    } else if (line > 0) {
      wrapped += ' ';
      ++line;
    }
    wrapped += word;
    line += word.size();
  }
  return wrapped;
}

HelpFormatter::HelpFormatter() { column_width(NameColumn); }

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
  return Entry(make_option_name(option, positional) + make_option_opts(option),
               make_option_desc(option));
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  return Entry(command->get_display_name(), command->get_description());
}

std::string HelpFormatter::make_group(std::string group, bool positional,
                                      std::vector<const CLI::Option*> options) const {
  std::string out = CLI::Formatter::make_group(std::move(group), positional, std::move(options));
  // Drops the line breaks that CLI11 puts before the group's heading.
  return out.substr(out.find_first_not_of('\n'));
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  return CLI::Formatter::make_usage(app, std::move(name)) + "\n";
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  return Wrap(app->get_description(), HelpWidth) + "\n\n";
}

std::string HelpFormatter::Entry(const std::string& name, const std::string& description) const {
  std::ostringstream out;
  // With the column at 30 the text wraps at 50; format_help indents what follows each line break
  // to the column.
  CLI::detail::format_help(out, name, Wrap(description, HelpWidth - column_width_), column_width_);
  return out.str();
}

}  // namespace app
