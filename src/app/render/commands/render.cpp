#include "app/render/commands/render.h"

#include <signal.h>

#include <iostream>
#include <optional>
#include <string>

#include "app/render/commands/batch.h"
#include "app/render/commands/landscape_files.h"
#include "app/render/commands/output_checks.h"
#include "app/render/formats/heightmap.h"
#include "app/render/model/landscape.h"
#include "app/render/model/settings_chunk.h"
#include "hosts/common/stop_signals.h"
#include "output/destinations.h"
#include "output/files.h"
#include "platform/exit_status.h"

namespace app {
namespace {

// The settings of --from, under those given on the command line; false after
// one line on standard error when the picture has none that parse.
bool TakeSettingsFrom(const std::string& path, RenderOptions& options) {
  std::string error;
  const std::optional<std::string> chunk = ReadSettingsChunk(path, error);
  if (!chunk) {
    std::cerr << "ombrith render: " << error << "\n";
    return false;
  }
  const std::optional<RenderSettings> chunk_settings = ParseSettingsChunk(*chunk);
  if (!chunk_settings) {
    std::cerr << "ombrith render: the Ombrith-Settings of " << path << " do not parse\n";
    return false;
  }
  RenderSettings& settings = options.settings;
  if (!options.seed_given) settings.seed = chunk_settings->seed;
  if (!options.roughness_given) settings.roughness = chunk_settings->roughness;
  if (!options.generations_given) settings.generations = chunk_settings->generations;
  if (!options.views_given) settings.views = chunk_settings->views;
  if (!options.edges_given) settings.edges = chunk_settings->edges;
  if (!options.skirts_given) settings.skirts = chunk_settings->skirts;
  if (!options.size_given) settings.size = chunk_settings->size;
  return true;
}

bool StopSignalled() { return hosts::PendingStopSignal() != 0; }

// While a render runs, a stop signal (Ctrl+C, kill, a closed terminal) lets
// the file in hand be finished or given up whole, and a write held up on a
// pipe or a FIFO ends; a file too large for the limit is an error of its
// write, not a signal that ends the process. A single render notes a second
// signal too: it ends within a landscape's time. A batch's own process, which
// writes no file but the statistics, ends at a second one.
class RenderSignals {
 public:
  explicit RenderSignals(bool batch) {
    // Ignored first, so that the stop signals leave it so, in the workers too.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &file_size_);
    caught_.emplace(hosts::StopSignalOptions{.again_ends_process = batch});
    output::SetStopCheck(StopSignalled);
  }
  ~RenderSignals() {
    output::SetStopCheck(nullptr);
    caught_.reset();
    ::sigaction(SIGXFSZ, &file_size_, nullptr);
  }
  RenderSignals(const RenderSignals&) = delete;
  RenderSignals& operator=(const RenderSignals&) = delete;

 private:
  struct sigaction file_size_ {};
  std::optional<hosts::CaughtStopSignals> caught_;
};

int RenderOne(const RenderOptions& options) {
  const Landscape landscape =
      MakeLandscape(options.settings, options.settings.generations, options.out.has_value());
  std::string error;
  const bool written =
      !StopSignalled() &&
      WriteLandscapeFiles(options, landscape, FilesOf(options, landscape), error) &&
      (!options.stats || WriteRenderFile("-", StatsJson(landscape, options.GroundOf()), error));
  if (StopSignalled()) return platform::ExitAfterSignal(hosts::PendingStopSignal());
  if (!written) std::cerr << error << "\n";
  return written ? platform::ExitOk : platform::ExitIoError;
}

}  // namespace

int RunRender(RenderOptions options) {
  if (!options.out && options.heightmaps.empty() && !options.mesh && !options.texture &&
      !options.normal_map && !options.stats) {
    std::cerr << "ombrith render: nothing to write: give --out, --heightmap, --mesh, --texture, "
                 "--normal-map or --stats\n";
    return platform::ExitUsage;
  }
  if (options.out == "-" && options.stats) {
    std::cerr << "ombrith render: --out - and --stats would both write to standard output\n";
    return platform::ExitUsage;
  }
  if (options.out && output::IsTerminalOutput(*options.out)) {
    std::cerr << "ombrith render: will not write a PNG picture to a terminal: redirect standard "
                 "output, or give --out a file name\n";
    return platform::ExitUsage;
  }
  if (options.from && !TakeSettingsFrom(*options.from, options)) return platform::ExitUsage;
  // The same ground on a finer grid: its points closer together.
  if (!options.spacing_given) options.spacing = 30.0 * 128 / (options.settings.size - 1);
  std::optional<std::string> usage = options.count > 1 ? BatchUsageError(options) : std::nullopt;
  if (!usage) usage = CheckOutputs(options);
  if (usage) {
    std::cerr << "ombrith render: " << *usage << "\n";
    return platform::ExitUsage;
  }
  const RenderSignals signals(options.count > 1);
  return options.count > 1 ? RunBatch(options) : RenderOne(options);
}

}  // namespace app
