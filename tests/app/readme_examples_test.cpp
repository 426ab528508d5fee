// The README's headless examples, run exactly as they stand with `ombrith`
// on the PATH: each ends with the status its comment gives and writes the
// files it names, and the form it gives for `set -e` passes under it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

std::string Readme() {
  return ReadFile(
      (fs::path(__FILE__).parent_path().parent_path().parent_path() / "README.md").string());
}

// The lines of the shell block under the headless heading.
std::vector<std::string> HeadlessExamples(const std::string& readme) {
  const std::size_t section = readme.find("### Headless, for scripts");
  const std::size_t start = readme.find("```sh\n", section);
  const std::size_t end = readme.find("```", start + 6);
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
    return {};
  std::istringstream block(readme.substr(start + 6, end - start - 6));
  std::vector<std::string> lines;
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  return lines;
}

// Runs a shell command in dir with the binary on the PATH as `ombrith`.
int RunInShell(const TempDir& dir, const std::string& command, const std::string& shell_options) {
  const fs::path bin = fs::path(dir.path()) / "bin";
  fs::create_directories(bin);
  if (!fs::exists(bin / "ombrith"))
    fs::create_symlink(testing_support::OmbrithBinary(), bin / "ombrith");
  std::ofstream(dir.File("example.sh")) << command << "\n";
  const std::string run = "cd '" + dir.path() + "' && PATH='" + bin.string() + "':\"$PATH\" sh " +
                          shell_options + " example.sh </dev/null >/dev/null 2>&1";
  const int status = std::system(run.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReadmeExamples, HeadlessExamplesEndAsTheySay) {
  const std::vector<std::string> lines = HeadlessExamples(Readme());
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::size_t hash = line.find('#');
    ASSERT_NE(hash, std::string::npos) << "every example says what it does";
    const std::size_t said = line.rfind(": status ");
    ASSERT_NE(said, std::string::npos) << "every example says how it ends";
    const std::string command = line.substr(0, hash);
    TempDir dir;
    EXPECT_EQ(RunInShell(dir, command, ""), std::stoi(line.substr(said + 9)));
    // The files it names, each the word after its option.
    std::istringstream words(command);
    for (std::string word, file; words >> word;) {
      if (word != "--screen-out" && word != "--frame-out") continue;
      words >> file;
      const std::string written = ReadFile(dir.File(file));
      EXPECT_FALSE(written.empty()) << file;
      if (word == "--frame-out") {
        EXPECT_TRUE(testing_support::DecodePng(written).has_value());
      }
    }
  }
}

TEST(ReadmeExamples, TheSetEFormPassesUnderSetE) {
  const std::string readme = Readme();
  const std::string ending = " || [ $? -eq 3 ]`";
  const std::size_t end = readme.find(ending);
  ASSERT_NE(end, std::string::npos);
  const std::size_t start = readme.rfind('`', end) + 1;
  const std::string form = readme.substr(start, end + ending.size() - 1 - start);
  ASSERT_EQ(form.rfind("ombrith --ui headless ", 0), 0u) << form;
  TempDir dir;
  EXPECT_EQ(RunInShell(dir, form, "-e"), 0);
  EXPECT_NE(ReadFile(dir.File("screen.txt")).find("Generate"), std::string::npos);
}

}  // namespace
