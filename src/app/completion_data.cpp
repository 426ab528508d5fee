/*
 * Joins the names into tab-separated records, the subcommands first and then the options, in the
 * order given; fields must hold no tab or line break, as nothing is escaped.
 */
#include "app/completion_data.h"

namespace app {

std::string CompletionData(const std::string& program, const std::vector<std::string>& subcommands,
                           const std::vector<CompletionOption>& options) {
  std::string out;
  for (const std::string& command : subcommands)
    out += "command\t" + program + "\t" + command + "\n";
  for (const CompletionOption& o : options)
    out += "option\t" + o.command + "\t" + o.name + "\t" + o.value + "\n";
  return out;
}

}  // namespace app
