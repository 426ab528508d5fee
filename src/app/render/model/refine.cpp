#include "app/render/model/refine.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/render/model/refine_rows.h"

namespace app {
namespace {

constexpr int CoarseSpacing = 128;  // the program's map: 128 steps a side
constexpr int FinestSteps = LargestSize - 1;
constexpr float Limit = terrain::MaxHeight;

unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// One refinement, a band of rows at a time: two of the program's rows (z
// multiples of per_coarse) and the rows between them. A point depends only
// on points of the square of the program's map it lies in, its edges
// included, so a band is whole in itself: its program's rows are made alike
// by both bands beside them. It is refined level by level in buffers of the
// worker's own that stay in the cache, a level's points side by side (those
// set before it at every other place of a row, every other row), and goes to
// the grid clamped, from its first row up to the next band's: every point of
// the grid is stored once and never read.
class Refinement {
 public:
  Refinement(const refine_rows::RowOps& ops, const terrain::HeightGrid& coarse, FineGrid& grid,
             uint32_t seed, float roughness)
      : ops_(ops),
        coarse_(coarse),
        grid_(grid),
        n_(grid.size),
        per_coarse_((grid.size - 1) / CoarseSpacing),
        to_finest_(FinestSteps / (grid.size - 1)),
        seed_(seed),
        roughness_(roughness) {}

  // A worker's own: a band at its last level and at the level before (the
  // levels take turns in them), and the random numbers of a row.
  class Buffers {
   public:
    void Fit(int n, int per_coarse) {
      const auto rows = static_cast<std::size_t>(per_coarse);
      last_.Fit((rows + 1) * Stride(n));
      before_.Fit((rows / 2 + 1) * Stride(n / 2 + 1));
      d_.Fit(Stride(n));
    }
    float* Last() { return last_.data(); }
    float* Before() { return before_.data(); }
    float* D() { return d_.data(); }

   private:
    // Floats from a multiple of Alignment on, their memory kept from one
    // refinement to the next.
    class Floats {
     public:
      void Fit(std::size_t count) {
        if (storage_.size() < count + refine_rows::Alignment) {
          storage_.assign(count + refine_rows::Alignment, 0.0f);
        }
      }
      float* data() {
        const auto misplaced =
            reinterpret_cast<uintptr_t>(storage_.data()) / sizeof(float) % refine_rows::Alignment;
        return storage_.data() + (refine_rows::Alignment - misplaced) % refine_rows::Alignment;
      }

     private:
      std::vector<float> storage_;
    };
    Floats last_, before_, d_;
  };

  // The distance between rows of a band of width points in a buffer.
  static std::size_t Stride(int width) {
    const int padded = width + refine_rows::Padding + refine_rows::Alignment - 1;
    return static_cast<std::size_t>(padded - padded % refine_rows::Alignment);
  }

  int Size() const { return n_; }
  int PerCoarse() const { return per_coarse_; }

  void Band(int b, Buffers& buffers) const {
    int levels = 0;
    for (int rows = 1; rows < per_coarse_; rows *= 2) ++levels;
    // The last level in the larger buffer.
    float* level = levels % 2 == 0 ? buffers.Last() : buffers.Before();
    float* next = levels % 2 == 0 ? buffers.Before() : buffers.Last();
    const std::size_t first_stride = Stride(terrain::MapSize);
    for (std::size_t x = 0; x < terrain::MapSize; ++x) {
      level[x] = coarse_[x][static_cast<std::size_t>(b)];
      level[first_stride + x] = coarse_[x][static_cast<std::size_t>(b) + 1];
    }
    const int top = b * per_coarse_;
    // The band's rows in the grid: up to the next band's first, the last band's last too.
    const Out out{grid_.heights.data() + static_cast<std::size_t>(top) * Width(),
                  b == CoarseSpacing - 1 ? per_coarse_ + 1 : per_coarse_};
    if (levels == 0)
      ops_.clamp(out.grid, level, out.rows, n_, static_cast<int>(first_stride), Limit);
    int width = terrain::MapSize;
    for (int rows = 1; rows < per_coarse_; rows *= 2) {
      Level(top, rows, width, level, next, buffers.D(), 2 * rows == per_coarse_ ? &out : nullptr);
      std::swap(level, next);
      width = 2 * width - 1;
    }
    ops_.stores_done();
  }

 private:
  struct Out {
    float* grid;
    int rows;
  };

  std::size_t Width() const { return static_cast<std::size_t>(n_); }

  // The level after one of rows + 1 rows of width points, the band's first
  // row at top: its rows with the points between theirs, then the rows
  // between those, with the centres of the squares. The last level sends
  // each row to the grid as soon as it is made, so that the stores go on
  // while the next row is worked out.
  void Level(int top, int rows, int width, const float* level, float* next, float* d,
             const Out* out) const {
    const int spacing = per_coarse_ / rows, half = spacing / 2, wider = 2 * width - 1;
    const std::size_t stride = Stride(width), wider_stride = Stride(wider);
    const auto row = [wider_stride, next](int j) {
      return next + static_cast<std::size_t>(j) * wider_stride;
    };
    const auto done = [&](int j) {
      if (out != nullptr && j < out->rows) {
        ops_.clamp(out->grid + static_cast<std::size_t>(j) * Width(), row(j), 1, n_,
                   static_cast<int>(wider_stride), Limit);
      }
    };
    for (int j = 0; j <= rows; ++j) {
      ops_.displacements(d, width - 1, Key(half, top + j * spacing), Step(spacing), Unit(spacing));
      ops_.along(row(2 * j), level + static_cast<std::size_t>(j) * stride, d, width);
      done(2 * j);
    }
    for (int j = 0; j < rows; ++j) {
      ops_.displacements(d, wider, Key(0, top + j * spacing + half), Step(half), Unit(spacing));
      ops_.between(row(2 * j + 1), row(2 * j), row(2 * j + 2), d, wider);
      done(2 * j + 1);
    }
  }

  uint64_t Key(int x, int z) const {
    return refine_rows::PointKey(seed_, static_cast<uint32_t>(x * to_finest_),
                                 static_cast<uint32_t>(z * to_finest_));
  }
  uint64_t Step(int dx) const {
    return refine_rows::PointKey(0, static_cast<uint32_t>(dx * to_finest_), 0);
  }
  // The program's levels displace by (r - 0.5) times their spacing times
  // the roughness; so do these, their spacing a fraction of the program's step.
  float Unit(int spacing) const {
    return static_cast<float>(spacing) / static_cast<float>(per_coarse_) * roughness_;
  }

  const refine_rows::RowOps& ops_;
  const terrain::HeightGrid& coarse_;
  FineGrid& grid_;
  const int n_, per_coarse_, to_finest_;
  const uint32_t seed_;
  const float roughness_;
};

// Workers' buffers, kept from one refinement to the next: a worker's memory
// is in place when it starts, and no thread faults it in anew.
class SpareBuffers {
 public:
  std::unique_ptr<Refinement::Buffers> Take() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return std::make_unique<Refinement::Buffers>();
    std::unique_ptr<Refinement::Buffers> buffers = std::move(spare_.back());
    spare_.pop_back();
    return buffers;
  }
  void Give(std::unique_ptr<Refinement::Buffers> buffers) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(buffers));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Refinement::Buffers>> spare_;
};

// The bands on the calling thread or shared out: each worker takes the next
// band there is, so the grid's bytes are the same however the work falls.
void Run(const Refinement& refinement, unsigned threads) {
  static SpareBuffers spares;
  std::atomic<int> next{0};
  const auto work = [&] {
    std::unique_ptr<Refinement::Buffers> buffers = spares.Take();
    buffers->Fit(refinement.Size(), refinement.PerCoarse());
    for (int b; (b = next++) < CoarseSpacing;) refinement.Band(b, *buffers);
    spares.Give(std::move(buffers));
  };
  if (threads == 1) {
    work();
    return;
  }
  std::vector<std::jthread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
}

}  // namespace

bool IsLandscapeSize(int size) {
  for (int n = CoarseSize; n <= LargestSize; n = 2 * n - 1) {
    if (size == n) return true;
  }
  return false;
}

float PointRandom(uint32_t seed, uint32_t x, uint32_t z) {
  return refine_rows::KeyRandom(refine_rows::PointKey(seed, x, z));
}

namespace refine_rows {

void RefineWith(const RowOps& ops, const terrain::HeightGrid& coarse, uint32_t seed,
                float roughness, int size, unsigned threads, FineGrid& grid) {
  const std::size_t points = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  grid.size = size;
  if (grid.heights.size() != points) grid.heights = std::vector<float>(points);
  if (threads == 0) threads = Processors();
  // A thread for every quarter of a million points at most, as fewer take
  // less time than starting it, and for every band at most.
  threads = std::clamp(static_cast<unsigned>(points >> 18), 1u,
                       std::min(threads, static_cast<unsigned>(CoarseSpacing)));
  Run(Refinement(ops, coarse, grid, seed, roughness), threads);
}

}  // namespace refine_rows

FineGrid Refine(const terrain::HeightGrid& coarse, uint32_t seed, float roughness, int size,
                unsigned threads) {
  FineGrid grid;
  refine_rows::RefineWith(refine_rows::Fastest(), coarse, seed, roughness, size, threads, grid);
  return grid;
}

void FlipFine(FineGrid& grid) {
  const int n = grid.size;
  const auto row = [&grid, n](int z) {
    return grid.heights.begin() + static_cast<std::ptrdiff_t>(z) * n;
  };
  for (int z = 0; z < n / 2; ++z) std::swap_ranges(row(z), row(z + 1), row(n - 1 - z));
}

void InvertFine(FineGrid& grid) {
  // 0 - h, not -h: sea level stays +0, as the program's 0 stays 0.
  for (float& h : grid.heights) h = 0.0f - h;
}

}  // namespace app
