/*
 * Defines each thread's interface record, constant-initialised before any use.
 */
#include "textui/state.h"

namespace textui {

thread_local constinit TextUiState TextUi;

}  // namespace textui
