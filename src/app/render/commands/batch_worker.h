// A batch's worker: a process forked from the batch, with a machine and a
// program of its own, that makes landscapes and writes their files until
// none is left or it is asked to stop, and reports each through its pipe.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "app/render/commands/options.h"

namespace app {

// What the batch and its workers share, in memory mapped into all of them.
struct BatchShared {
  static constexpr uint64_t None = UINT64_MAX;
  // How far past the oldest landscape not yet done a worker may go: the
  // batch keeps the statistics of no more landscapes than this.
  static constexpr uint64_t Window = 4096;

  std::atomic<uint64_t> next{0};  // the next landscape to take, by its index in the batch
  std::atomic<uint64_t> low{0};   // the oldest landscape not yet done
  std::atomic<bool> stop{false};  // the batch asks its workers to stop
  // The landscape each worker has in hand, or None, by the worker's slot.
  std::atomic<uint64_t> current[1024];
};

// Worker exit statuses: what is not one of these (a signal, an abort) is a
// worker lost, whose landscape in hand is made again.
inline constexpr int WorkerDone = 0;    // done, or stopped as asked
inline constexpr int WorkerFailed = 1;  // a file could not be written, and the report says which

// Runs in the forked worker and never returns. first is a landscape to make
// before taking others from the shared counter (one a lost worker left), or
// BatchShared::None.
[[noreturn]] void Work(const RenderOptions& options, BatchShared& shared, int slot, uint64_t first,
                       int report, pid_t batch);

}  // namespace app
