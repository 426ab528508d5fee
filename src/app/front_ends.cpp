#include "app/front_ends.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace app {
namespace {

// The directory the running binary lives in: the modules are built and
// installed beside it.
std::filesystem::path BinaryDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::filesystem::current_path();
  path[n] = '\0';
  return std::filesystem::path(path).parent_path();
}

}  // namespace

hosts::FrontEndStart StartFrontEnd(const std::string& name, const hosts::FrontEndOptions& options) {
  hosts::FrontEndStart start;
  const std::filesystem::path module = BinaryDirectory() / ("ombrith-" + name + ".so");
  // Kept loaded to the end of the process: its host and its handlers live there.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    start.failure = hosts::FrontEndFailure::Failed;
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
