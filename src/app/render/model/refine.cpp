#include "app/render/model/refine.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace app {
namespace {

constexpr int CoarseSpacing = 128;  // the program's map: 128 steps a side
constexpr uint32_t FinestSteps = LargestSize - 1;

std::size_t Index(int x, int z, int size) {
  return static_cast<std::size_t>(z) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x);
}

unsigned Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// One level: the points half a spacing from those already set, in three
// passes as the program's levels have them, each point from points of the
// levels before only, so the rows can be shared out in any way.
struct Level {
  FineGrid& grid;
  uint32_t seed;
  int spacing;    // of the points already set, in the grid's steps
  int to_finest;  // the finest grid's steps in one of this grid's
  float unit;     // the level's spacing in the program's steps, times the roughness

  float Displacement(int x, int z) const {
    const float r = PointRandom(seed, static_cast<uint32_t>(x * to_finest),
                                static_cast<uint32_t>(z * to_finest));
    return (r - 0.5f) * unit;
  }

  // Rows z of [first, last) that this level sets.
  void Rows(int first, int last) const {
    const int n = grid.size, half = spacing / 2;
    float* h = grid.heights.data();
    for (int z = first; z < last; ++z) {
      if (z % spacing == 0) {
        // Along x: between two points of the row.
        for (int x = half; x < n; x += spacing) {
          h[Index(x, z, n)] =
              (h[Index(x - half, z, n)] + h[Index(x + half, z, n)]) * 0.5f + Displacement(x, z);
        }
      } else if (z % half == 0) {
        // Along z between the rows above and below, and the centres of
        // the squares between four points.
        for (int x = 0; x < n; x += half) {
          const float d = Displacement(x, z);
          if (x % spacing == 0) {
            h[Index(x, z, n)] = (h[Index(x, z - half, n)] + h[Index(x, z + half, n)]) * 0.5f + d;
          } else {
            h[Index(x, z, n)] =
                ((h[Index(x - half, z - half, n)] + h[Index(x + half, z - half, n)]) +
                 (h[Index(x - half, z + half, n)] + h[Index(x + half, z + half, n)])) *
                    0.25f +
                d;
          }
        }
      }
    }
  }
};

// Runs work(first, last) over [0, rows) in bands, one a thread.
template <typename Work>
void Share(int rows, unsigned threads, const Work& work) {
  if (threads <= 1 || rows < 64) {
    work(0, rows);
    return;
  }
  std::vector<std::thread> pool;
  const int band = (rows + static_cast<int>(threads) - 1) / static_cast<int>(threads);
  for (int first = 0; first < rows; first += band)
    pool.emplace_back(work, first, std::min(rows, first + band));
  for (std::thread& t : pool) t.join();
}

}  // namespace

bool IsLandscapeSize(int size) {
  for (int n = CoarseSize; n <= LargestSize; n = 2 * n - 1) {
    if (size == n) return true;
  }
  return false;
}

float PointRandom(uint32_t seed, uint32_t x, uint32_t z) {
  // SplitMix64's output function on the seed and the point, the top 24 bits.
  uint64_t v = (static_cast<uint64_t>(seed) << 32 | static_cast<uint64_t>(x) << 16 | z) +
               0x9E3779B97F4A7C15ull;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
  v ^= v >> 31;
  return static_cast<float>(v >> 40) * 0x1p-24f;
}

FineGrid Refine(const terrain::HeightGrid& coarse, uint32_t seed, float roughness, int size,
                unsigned threads) {
  FineGrid grid;
  grid.size = size;
  grid.heights.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
  const int per_coarse = (size - 1) / CoarseSpacing;
  for (int z = 0; z < terrain::MapSize; ++z) {
    for (int x = 0; x < terrain::MapSize; ++x) {
      grid.heights[Index(x * per_coarse, z * per_coarse, size)] =
          coarse[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
    }
  }
  if (threads == 0) threads = Processors();
  const int to_finest = static_cast<int>(FinestSteps) / (size - 1);
  for (int spacing = per_coarse; spacing >= 2; spacing /= 2) {
    // The program's levels displace by (r - 0.5) times their spacing times
    // the roughness; so do these, their spacing a fraction of the program's step.
    const float unit = static_cast<float>(spacing) / static_cast<float>(per_coarse) * roughness;
    const Level level{grid, seed, spacing, to_finest, unit};
    Share(size, threads, [&level](int first, int last) { level.Rows(first, last); });
  }
  for (float& h : grid.heights)
    h = std::clamp(h, -static_cast<float>(terrain::MaxHeight),
                   static_cast<float>(terrain::MaxHeight));
  return grid;
}

void FlipFine(FineGrid& grid) {
  const int n = grid.size;
  for (int z = 0; z < n / 2; ++z) {
    std::swap_ranges(grid.heights.begin() + static_cast<std::ptrdiff_t>(Index(0, z, n)),
                     grid.heights.begin() + static_cast<std::ptrdiff_t>(Index(0, z + 1, n)),
                     grid.heights.begin() + static_cast<std::ptrdiff_t>(Index(0, n - 1 - z, n)));
  }
}

void InvertFine(FineGrid& grid) {
  // 0 - h, not -h: sea level stays +0, as the program's 0 stays 0.
  for (float& h : grid.heights) h = 0.0f - h;
}

}  // namespace app
