#include "app/front_ends.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

namespace app {
namespace {

// The folder of the running binary with every link resolved, so a link to it
// (from /usr/local/bin, from a user's ~/bin) finds the modules of the tree the
// binary really is in.
std::filesystem::path BinaryDirectory() {
  std::error_code error;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || binary.empty()) return std::filesystem::current_path();
  return binary.parent_path();
}

// Where a module can be: beside the binary in the build tree, and in the
// modules' folder of an installed tree (or one staged anywhere, or unpacked
// from the package), first match wins.
std::vector<std::filesystem::path> ModuleFolders() {
  const std::filesystem::path binary_dir = BinaryDirectory();
  return {binary_dir, (binary_dir / OMBRITH_MODULE_DIR_FROM_BINARY).lexically_normal()};
}

}  // namespace

std::string ModuleFoldersText() {
  const std::vector<std::filesystem::path> folders = ModuleFolders();
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + folders[i].string();
  }
  return text;
}

hosts::FrontEndStart StartFrontEnd(const std::string& name, const hosts::FrontEndOptions& options) {
  hosts::FrontEndStart start;
  const std::string file = "ombrith-" + name + ".so";
  const std::vector<std::filesystem::path> folders = ModuleFolders();
  std::filesystem::path module;
  for (const auto& folder : folders) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / file, error)) {
      module = folder / file;
      break;
    }
  }
  if (module.empty()) {
    start.failure = hosts::FrontEndFailure::NotInstalled;
    start.error = "the " + name + " front end cannot be found: there is no " + file + " in " + ModuleFoldersText() +
                  " (ombrith render and --ui headless need none)";
    return start;
  }
  // Kept loaded to the end of the process: its host and its handlers live there.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Most often a library the front end needs (SDL, ncurses, chafa) is not
    // installed, which the package only recommends.
    start.failure = hosts::FrontEndFailure::NotInstalled;
    start.error = "the " + name + " front end cannot be loaded: " + ::dlerror();
    return start;
  }
  auto* create = reinterpret_cast<hosts::CreateFrontEnd>(::dlsym(handle, hosts::FrontEndEntry));
  if (create == nullptr) {
    start.failure = hosts::FrontEndFailure::Failed;
    start.error = "the " + name + " front end in " + module.string() + " has no entry point";
    return start;
  }
  return create(options);
}

}  // namespace app
