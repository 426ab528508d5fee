// A file too large to hold whole, made in pieces on many threads and
// written in order as they are done: only a few pieces a thread are held at
// once, whatever the file's size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "output/files.h"

namespace output {

// The processors this process may run on.
unsigned Processors();

// Makes the pieces 0..count - 1 with make(index, bytes) (bytes empty when
// it is called; make may be called on any thread, for any pieces at once)
// on threads (0 for one a processor) and writes each to sink in order. False
// as soon as the sink takes no more; the pieces after it are not made.
bool WritePieces(ByteSink& sink, std::size_t count, unsigned threads,
                 const std::function<void(std::size_t index, std::string& bytes)>& make);

// A part of a file made of pieces: how many, and how each is made.
struct Section {
  std::size_t count;
  std::function<void(std::size_t index, std::string& bytes)> make;
};

// The sections' pieces one after another, as one WritePieces.
bool WriteSections(ByteSink& sink, const std::vector<Section>& sections, unsigned threads);

}  // namespace output
