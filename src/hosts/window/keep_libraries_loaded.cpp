/*
 * In AddressSanitizer builds, pins every loaded library that has a name; otherwise does nothing.
 */
#include "hosts/window/keep_libraries_loaded.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#endif

namespace hosts {

#if defined(__SANITIZE_ADDRESS__)
void KeepLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          // RTLD_NOLOAD loads nothing new; the call just adds RTLD_NODELETE to a library already
          // present.
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
#else
void KeepLibrariesLoaded() {}
#endif

}  // namespace hosts
