// Standard error while the program owns the terminal: whatever is written
// there (a library's complaints, say) would scribble over the screen, so it
// goes to /dev/null until the terminal is given back.
#pragma once

namespace hosts {

// Only when standard error is the terminal; a file or a pipe keeps it.
void SetStandardErrorAside();
// Undoes SetStandardErrorAside; safe to call again.
void PutStandardErrorBack();
// The same from a signal handler, which must leave the descriptors as they
// are apart from that.
void PutStandardErrorBackFromSignal();

}  // namespace hosts
