// The module's entry: `ombrith` loads ombrith-window.so and calls this.
#include "hosts/common/front_end.h"
#include "hosts/common/front_end_build.h"
#include "hosts/common/interactive_host.h"
#include "hosts/window/window_host.h"

// Read by the binary before anything else of the module (FrontEndBuildSymbol).
extern "C" __attribute__((visibility("default"))) constexpr auto ombrith_front_end_build =
    hosts::FrontEndBuildText(OMBRITH_VERSION);

// A C++ type through a C name: dlsym finds the name, and the binary calls it
// only once it has found the module of its own build.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" __attribute__((visibility("default"))) hosts::FrontEndStart ombrith_create_front_end(
    const hosts::FrontEndOptions& options) {
  hosts::FrontEndStart start = hosts::WindowHost::Open(options);
  if (start.host) {
    auto& host = static_cast<hosts::WindowHost&>(*start.host);
    host.SetPace(options.pace);
    start.window_left = [&host] { return host.Left(); };
  }
  return start;
}
