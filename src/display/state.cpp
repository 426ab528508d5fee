/*
 * Provides each thread's display record, constant-initialized, so no constructor runs first.
 */
#include "display/state.h"

namespace display {

thread_local constinit DisplayState Display;

}  // namespace display
