// The file names of a batch, as patterns: {n} stands for the generation in
// decimal, {seed} for the seed before it in 8 hex digits. Whether a pattern
// tells the batch's landscapes apart, and whether two patterns can ever give
// the same name, are answered before any landscape is made.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The generations a batch makes: first to last, both included.
struct Generations {
  uint32_t first = 1;
  uint32_t last = 1;
};

// Whether the pattern gives every landscape a name of its own. {n} always
// does; {seed} alone does for generations from 1 on (the generator's seeds
// repeat only after 2^32 steps, and a generation takes an odd number of
// them), but generation 0 keeps the seed that generation 1 starts from.
bool TellsApart(const std::string& pattern, const Generations& generations);

// Whether two patterns can give the same name, for one landscape or two:
// any {n} read as some number of the batch's range, any {seed} as any 8 hex
// digits. Names are compared as the patterns write them; CanonicalPattern
// first makes the folders of both comparable.
bool CanCoincide(const std::string& a, const std::string& b, const Generations& generations);

// The pattern with the folder before its first field made canonical (an
// absolute path, links resolved where it exists, "." and ".." taken out),
// and no "." or empty parts in the rest.
std::string CanonicalPattern(const std::string& pattern);

// Whether the pattern's folder is the process's own descriptors (/dev/fd,
// /proc/self/fd): its names would be the batch's own pipes.
bool InDescriptorFolder(const std::string& pattern);

}  // namespace app
