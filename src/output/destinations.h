// Where a name sends what is written to it, for the checks made before any
// file is written: no picture onto a terminal, no two outputs into one file.
#pragma once

#include <string>

namespace output {

// Whether a write to path would land on a terminal, where binary data such
// as a picture would only garble the screen: "-" or another name for a
// descriptor that is a terminal (/dev/stdout, /dev/fd/2), or a terminal's
// device (/dev/tty, /dev/pts/3).
bool IsTerminalOutput(const std::string& path);

// Whether path means standard output: "-", or another name for it such as
// /dev/stdout, /dev/fd/1 or /proc/self/fd/1 (not a file that standard output
// is sent to).
bool IsStandardOutput(const std::string& path);

// Whether path names one of this process's own descriptors ("-",
// /dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one).
bool NamesDescriptor(const std::string& path);

// Whether writes to the two names would land in the same place: the same
// descriptor, or the same file (by any names, links, or a descriptor open on
// it), or the same new name in the same folder. A character device (such as
// /dev/null) reached by two names or descriptors takes every write as it
// comes, and is no place two outputs could spoil for each other.
bool SameDestination(const std::string& a, const std::string& b);

// The name as an absolute path with its folder's links resolved, as far as
// the folders exist, and "." and ".." taken out; for comparing names that do
// not exist yet.
std::string CanonicalName(const std::string& path);

}  // namespace output
