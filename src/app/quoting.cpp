#include "app/quoting.h"

#include <string_view>

#include "output/files.h"

namespace app {

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      escaped += '\\';
      escaped += c;
    } else {
      // Control characters as \xNN, as every name a message shows.
      escaped += output::Printable(std::string_view(&c, 1));
    }
  }
  return escaped;
}

std::string Quoted(const std::string& text) { return "\"" + Escaped(text) + "\""; }

}  // namespace app
