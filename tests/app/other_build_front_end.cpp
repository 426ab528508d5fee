// A front-end module of another build, for the binary to refuse without
// calling it: its entry crashes the process if it is ever called. Built
// three ways: of another version (OMBRITH_VERSION set to one), of this
// version with other shared types (OMBRITH_OTHER_TYPES), and from before
// modules said their build (OMBRITH_UNNAMED_BUILD: no build string at all).
#include "hosts/common/front_end_build.h"

#if defined(OMBRITH_OTHER_TYPES)
extern "C" __attribute__((visibility("default"))) constexpr auto ombrith_front_end_build =
    hosts::FrontEndBuildText(OMBRITH_VERSION, hosts::SharedTypesFingerprint() ^ 1);
#elif !defined(OMBRITH_UNNAMED_BUILD)
extern "C" __attribute__((visibility("default"))) constexpr auto ombrith_front_end_build =
    hosts::FrontEndBuildText(OMBRITH_VERSION);
#endif

extern "C" __attribute__((visibility("default"))) void ombrith_create_front_end() {
  __builtin_trap();
}
