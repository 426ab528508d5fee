#include "app/render/commands/batch_worker.h"

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "app/render/commands/batch_wire.h"
#include "app/render/commands/landscape_files.h"
#include "app/render/formats/heightmap.h"
#include "hosts/common/stop_signals.h"
#include "output/files.h"

namespace app {
namespace {

bool StopAsked(const BatchShared& shared) {
  return hosts::PendingStopSignal() != 0 || shared.stop.load();
}

// Waits while the landscape lies past the window, for the batch to take the
// reports before it; false when a stop comes meanwhile.
bool WaitForRoom(const BatchShared& shared, uint64_t index) {
  while (index >= shared.low.load() + BatchShared::Window) {
    if (StopAsked(shared)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Makes one landscape and writes its files; false to end the worker, with
// its status set.
bool MakeOne(const RenderOptions& options, BatchShared& shared, uint64_t index, int report,
             int& status) {
  const auto generation = static_cast<uint32_t>(options.settings.generations + index);
  // One thread a worker: the workers share out the processors already.
  const Landscape landscape =
      MakeLandscape(options.settings, generation, options.out.has_value(), 1);
  std::string error;
  if (!WriteLandscapeFiles(options, landscape, FilesOf(options, landscape), error)) {
    // A write given up for a stop is no failure: the file is not there, nor
    // its temporary.
    if (errno == EINTR && StopAsked(shared)) return false;
    // The batch says it once, whichever workers fail.
    output::WriteAll(report, Record({FailedIndex, error + "\n"}));
    status = WorkerFailed;
    shared.stop.store(true);  // the others stop too
    return false;
  }
  const std::string stats =
      options.stats ? StatsJson(landscape, options.GroundOf()) : std::string();
  // The batch gone, there is no one to report to.
  return output::WriteAll(report, Record({static_cast<uint32_t>(index), stats}));
}

}  // namespace

[[noreturn]] void Work(const RenderOptions& options, BatchShared& shared, int slot, uint64_t first,
                       int report, pid_t batch) {
  // A stop signal ends the worker between landscapes, or a write it holds
  // up, never in a file. It ends with the batch, should that be killed.
  hosts::CatchStopSignals({.again_ends_process = false});
  output::SetStopCheck([] { return hosts::PendingStopSignal() != 0; });
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != batch) ::_exit(WorkerDone);
  // Every landscape needs the same memory again: the worker keeps it from one
  // to the next instead of giving it back and faulting it in anew, which cost
  // about 20 page faults and a quarter of its time a landscape.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  output::DeferFolderFlushes();
  int status = WorkerDone;
  for (uint64_t index = first;; index = BatchShared::None) {
    if (index == BatchShared::None) index = shared.next.fetch_add(1);
    if (index >= options.count || StopAsked(shared) || !WaitForRoom(shared, index)) break;
    shared.current[slot].store(index);
    const bool go_on = MakeOne(options, shared, index, report, status);
    shared.current[slot].store(BatchShared::None);
    if (!go_on) break;
  }
  output::FlushDeferredFolders();
  ::_exit(status);
}

}  // namespace app
