#include "app/front_ends.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/common/front_end_build.h"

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

// This binary's own build, as its modules say theirs.
constexpr auto OwnBuild = hosts::FrontEndBuildText(OMBRITH_VERSION);

// Why the loaded module is not to be called, in a line for the user, or
// nothing when it is of this very build. Only its build string is read.
std::string OtherBuild(void* handle, const std::string& name, const std::filesystem::path& module) {
  const std::string_view ours(OwnBuild.data());
  const auto* text = static_cast<const char*>(::dlsym(handle, hosts::FrontEndBuildSymbol));
  // A string of ours is short; anything longer is not one.
  const std::string_view theirs(text != nullptr ? text : "",
                                text != nullptr ? ::strnlen(text, 64) : 0);
  if (theirs == ours) return {};
  const std::string_view our_version = ours.substr(0, ours.rfind(' '));
  const std::size_t space = theirs.rfind(' ');
  const std::string_view their_version =
      space == std::string_view::npos ? std::string_view() : theirs.substr(0, space);
  std::string from;
  if (their_version.empty()) {
    from = "another build of ombrith";
  } else if (their_version != our_version) {
    from = "ombrith " + std::string(their_version);
  } else {
    from = "a build of ombrith " + std::string(their_version) + " with other shared types";
  }
  return "the " + name + " front end in " + module.string() + " is from " + from +
         "; this is ombrith " + std::string(our_version);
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
    start.error = "the " + name + " front end cannot be found: there is no " + file + " in " +
                  ModuleFoldersText() + " (ombrith render and --ui headless need none)";
    return start;
  }
  // Kept loaded to the end of the process: its host and its handlers live there.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Most often a library the front end needs (SDL, ncurses, chafa) is not
    // installed, which the package only recommends.
    start.failure = hosts::FrontEndFailure::CannotLoad;
    start.error = "the " + name + " front end cannot be loaded: " + ::dlerror();
    return start;
  }
  // Nothing of a module of another build is called: its types may not be ours.
  if (std::string error = OtherBuild(handle, name, module); !error.empty()) {
    start.failure = hosts::FrontEndFailure::OtherBuild;
    start.error = std::move(error);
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
