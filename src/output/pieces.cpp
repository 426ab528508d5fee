#include "output/pieces.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace output {
namespace {

// Pieces a thread may have made ahead of the writer: enough that no thread
// waits for another's slow piece, few enough that memory stays small.
constexpr std::size_t AheadPerThread = 3;

// The pieces between the makers and the writer: a ring of slots, piece i in
// slot i % size, each full from its making until the writer has written it.
class Ring {
 public:
  explicit Ring(std::size_t size) : slots_(size) {}

  // The next piece to make, once its slot is free; false when there is none
  // or the writer gave up.
  bool Take(std::size_t count, std::size_t& index) {
    std::unique_lock lock(mutex_);
    if (next_ >= count || stopped_) return false;
    index = next_++;
    room_.wait(lock, [&] { return stopped_ || index < written_ + slots_.size(); });
    return !stopped_;
  }

  void Put(std::size_t index, std::string bytes) {
    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[index % slots_.size()];
    slot.bytes = std::move(bytes);
    slot.full = true;
    if (index == written_) done_.notify_one();
  }

  // Waits for piece index, the next one to write, and takes it from its slot.
  std::string Next(std::size_t index) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[index % slots_.size()];
    done_.wait(lock, [&] { return slot.full; });
    slot.full = false;
    return std::move(slot.bytes);
  }

  void Written(std::size_t index) {
    const std::lock_guard lock(mutex_);
    written_ = index + 1;
    room_.notify_all();
  }

  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    room_.notify_all();
  }

 private:
  struct Slot {
    std::string bytes;
    bool full = false;
  };
  std::mutex mutex_;
  std::condition_variable room_, done_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0, written_ = 0;
  bool stopped_ = false;
};

}  // namespace

unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

bool WritePieces(ByteSink& sink, std::size_t count, unsigned threads,
                 const std::function<void(std::size_t index, std::string& bytes)>& make) {
  if (threads == 0) threads = Processors();
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      std::string bytes;
      make(i, bytes);
      if (!sink.Write(bytes)) return false;
    }
    return true;
  }
  Ring ring(AheadPerThread * threads);
  std::vector<std::thread> makers;
  for (unsigned t = 0; t < threads; ++t) {
    makers.emplace_back([&] {
      for (std::size_t index = 0; ring.Take(count, index);) {
        std::string bytes;
        make(index, bytes);
        ring.Put(index, std::move(bytes));
      }
    });
  }
  bool written = true;
  for (std::size_t i = 0; i < count && written; ++i) {
    written = sink.Write(ring.Next(i));
    ring.Written(i);
  }
  if (!written) ring.Stop();
  for (std::thread& t : makers) t.join();
  return written;
}

bool WriteSections(ByteSink& sink, const std::vector<Section>& sections, unsigned threads) {
  std::vector<std::size_t> starts;  // the first piece of each section, then the end
  std::size_t total = 0;
  for (const Section& section : sections) {
    starts.push_back(total);
    total += section.count;
  }
  starts.push_back(total);
  return WritePieces(sink, total, threads, [&](std::size_t index, std::string& bytes) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), index);
    const auto section = static_cast<std::size_t>(next - starts.begin()) - 1;
    sections[section].make(index - starts[section], bytes);
  });
}

}  // namespace output
