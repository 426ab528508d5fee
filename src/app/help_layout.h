// The layout of --help: CLI11's, with every description wrapped so that the
// help fits in 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The words of text in lines of at most width characters (a longer word has
// a line of its own); the lines joined by '\n'.
std::string Wrap(std::string_view text, std::size_t width);

class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();

  std::string make_option(const CLI::Option* option, bool positional) const override;
  std::string make_subcommand(const CLI::App* command) const override;
  // One blank line between the parts, where CLI11 puts two between groups.
  std::string make_group(std::string group, bool positional,
                         std::vector<const CLI::Option*> options) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_description(const CLI::App* app) const override;

 private:
  std::string Entry(const std::string& name, const std::string& description) const;
};

}  // namespace app
