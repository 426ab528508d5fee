/*
 * Finds the reasons to refuse a command before any landscape is made, and returns the first as a
 * line for the user. CheckOutputs tests the picture's width, gathers the outputs with their
 * options, and then takes one of two ways. A single render has its real names worked out and
 * compared as destinations. A batch has too many names for that, so its patterns are compared
 * instead, with the help of name_patterns.
 */
#include "app/render/commands/output_checks.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "app/render/commands/landscape_files.h"
#include "app/render/commands/name_patterns.h"
#include "app/render/model/fine_picture.h"
#include "output/destinations.h"
#include "output/files.h"
#include "terrain/generator.h"
#include "terrain/random.h"

namespace app {
namespace {

// An output and the option that asked for it.
struct Output {
  std::string option;
  std::string name;
};

// The order here decides which problem is reported first, and which of two clashing outputs is
// named first.
std::vector<Output> OutputsOf(const RenderOptions& options) {
  std::vector<Output> outputs;
  if (options.out) outputs.push_back({"--out", *options.out});
  for (const std::string& name : options.heightmaps) outputs.push_back({"--heightmap", name});
  if (options.mesh) outputs.push_back({"--mesh", *options.mesh});
  if (options.texture) outputs.push_back({"--texture", *options.texture});
  if (options.normal_map) outputs.push_back({"--normal-map", *options.normal_map});
  return outputs;
}

std::string Both(const Output& a, const Output& b) {
  // Two outputs share an option only with --heightmap, which can be given more than once; the
  // option is then named once.
  if (a.option == b.option)
    return a.option + " " + output::Printable(a.name) + " and " + output::Printable(b.name);
  return a.option + " " + output::Printable(a.name) + " and " + b.option + " " +
         output::Printable(b.name);
}

// The name the one landscape of a render writes for a pattern.
std::string NameOfSingle(const RenderOptions& options, const std::string& pattern) {
  // Nothing is generated: the settings and the seed are filled in just for the name's fields.
  Landscape landscape;
  landscape.settings = options.settings;
  const uint32_t generation = options.settings.generations;
  // Generation 5 starts after four runs, so the seed is moved on by 4 * PointsPerRun steps, while
  // generation 1 moves by none. Zero is taken apart because generation - 1 would wrap, and the
  // product is made in 64 bits so that a high generation does not overflow.
  landscape.seed_before =
      generation == 0 ? options.settings.seed
                      : terrain::JumpRandom(options.settings.seed,
                                            uint64_t{generation - 1} * terrain::PointsPerRun);
  return ExpandFileName(pattern, landscape);
}

// outputs is a copy, since the patterns in it are replaced by the expanded names, which the
// messages then show.
std::optional<std::string> CheckSingle(const RenderOptions& options, std::vector<Output> outputs) {
  for (Output& o : outputs) o.name = NameOfSingle(options, o.name);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // --stats writes to standard output, so it is checked against each output as if it were one
    // more.
    if (options.stats && output::SameDestination(outputs[i].name, "-")) {
      return outputs[i].option + " " + output::Printable(outputs[i].name) +
             " and --stats would both write to standard output";
    }
    // Starting from i + 1 compares each pair once and no output with itself.
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (output::SameDestination(outputs[i].name, outputs[j].name)) {
        return Both(outputs[i], outputs[j]) + " would write the same file";
      }
    }
  }
  return std::nullopt;
}

// Standard output's file, when --stats goes into a regular one a name of
// the batch could be.
std::optional<std::string> StatsFile() {
  char link[PATH_MAX];
  // readlink adds no terminating null, so the string is built from the length it returns.
  const ssize_t n = ::readlink("/proc/self/fd/1", link, sizeof link - 1);
  // A pipe or a socket reads as something like "pipe:[123]", without a leading slash, and is no
  // file that a pattern could name.
  if (n <= 0 || link[0] != '/') return std::nullopt;
  return std::string(link, static_cast<std::size_t>(n));
}

std::optional<std::string> CheckBatch(const RenderOptions& options,
                                      const std::vector<Output>& outputs) {
  // Both ends are included: generation 5 with a count of 3 gives 5 to 7. The sum must fit 32 bits,
  // as the pattern checks rely on first being no greater than last.
  const Generations generations{options.settings.generations,
                                options.settings.generations + options.count - 1};
  // Each name is tested alone before any are compared.
  for (const Output& o : outputs) {
    if (InDescriptorFolder(o.name)) {
      return "with --count, file names must name files, not descriptors: " +
             output::Printable(o.name);
    }
    if (!TellsApart(o.name, generations)) {
      return output::Printable(o.name) +
             " would give two landscapes one name: generation 0 keeps the seed generation 1 starts "
             "from (use {n})";
    }
  }
  std::vector<std::string> canonical;
  // Made comparable first, so that "./a{n}.png" and "a{n}.png" are seen as one name; the messages
  // still show the names as they were given.
  for (const Output& o : outputs) canonical.push_back(CanonicalPattern(o.name));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (CanCoincide(canonical[i], canonical[j], generations)) {
        return Both(outputs[i], outputs[j]) + " could name the same file";
      }
    }
  }
  if (options.stats) {
    if (const std::optional<std::string> stats = StatsFile()) {
      for (std::size_t i = 0; i < outputs.size(); ++i) {
        // The statistics file takes part as a pattern too, its characters standing for themselves,
        // so the same search serves for it.
        if (CanCoincide(canonical[i], output::CanonicalName(*stats), generations)) {
          return outputs[i].option + " " + output::Printable(outputs[i].name) +
                 " could name the file --stats writes to";
        }
      }
    }
  }
  return std::nullopt;
}

// A picture's rows are made whole before they are compressed: no wider than
// the finest landscape's own, which keeps --scale and --aspect within the
// memory a render of the finest size takes.
std::optional<std::string> CheckPictureSize(const RenderOptions& options) {
  const int size = options.settings.size;
  // Widened before multiplying, so that a large --scale cannot wrap round to a width that passes.
  const uint64_t width = uint64_t{PictureWidth(size)} * options.scale;
  // The limit concerns the picture alone, so without --out any scale passes; a width equal to the
  // largest is still allowed.
  if (!options.out || width <= PictureWidth(LargestSize)) return std::nullopt;
  return "--scale " + std::to_string(options.scale) + " at --size " + std::to_string(size) +
         " makes a picture " + std::to_string(width) + " pixels across, more than the " +
         std::to_string(PictureWidth(LargestSize)) + " of --size " + std::to_string(LargestSize);
}

}  // namespace

std::optional<std::string> CheckOutputs(const RenderOptions& options) {
  if (std::optional<std::string> too_large = CheckPictureSize(options)) return too_large;
  const std::vector<Output> outputs = OutputsOf(options);
  return options.count > 1 ? CheckBatch(options, outputs) : CheckSingle(options, outputs);
}

}  // namespace app
