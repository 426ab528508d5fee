/*
 * Defines the driver's record, one for each thread; constinit has the compiler insist that its
 * start values are constants, so no code runs to set it up.
 */
#include "driver/state.h"

namespace driver {

thread_local constinit ProgramState Program;

}  // namespace driver
