#include "app/render/model/refine_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OMBRITH_X86_VECTORS 1
#define OMBRITH_AVX2 __attribute__((target("avx2")))
#define OMBRITH_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl")))
#endif

namespace app::refine_rows {
namespace {

// The plain rows: the definitions the others are held to.

void PlainDisplacements(float* d, int count, uint64_t first, uint64_t step, float unit) {
  for (int k = 0; k < count; ++k)
    d[k] = (KeyRandom(first + static_cast<uint64_t>(k) * step) - 0.5f) * unit;
}

void PlainAlong(float* out, const float* row, const float* d, int m) {
  for (int k = 0; k < m - 1; ++k) {
    out[2 * k] = row[k];
    out[2 * k + 1] = (row[k] + row[k + 1]) * 0.5f + d[k];
  }
  out[2 * (m - 1)] = row[m - 1];
}

void PlainBetween(float* out, const float* up, const float* down, const float* d, int n) {
  for (int x = 0; x < n; ++x) {
    out[x] = x % 2 == 0 ? (up[x] + down[x]) * 0.5f + d[x]
                        : ((up[x - 1] + up[x + 1]) + (down[x - 1] + down[x + 1])) * 0.25f + d[x];
  }
}

void ClampFrom(int x, float* out, const float* in, int n, float limit) {
  for (; x < n; ++x) out[x] = std::clamp(in[x], -limit, limit);
}

void PlainClamp(float* out, const float* in, int rows, int n, int stride, float limit) {
  for (int j = 0; j < rows; ++j) {
    ClampFrom(0, out + static_cast<std::ptrdiff_t>(j) * n,
              in + static_cast<std::ptrdiff_t>(j) * stride, n, limit);
  }
}

void PlainStoresDone() {}

constexpr RowOps Plain{"plain",      PlainDisplacements, PlainAlong,
                       PlainBetween, PlainClamp,         PlainStoresDone};

// The vector rows, written once for any number of lanes L in the compiler's
// vector extensions; each version below instantiates them inside a function
// compiled for its processor. Vectors pass by reference only, never by value,
// so no vector crosses a call in registers of a width its caller may lack.
// They work in whole vectors, past a row's end into its padding.

template <typename T, int L>
struct VectorOf {
  typedef T Type __attribute__((vector_size(L * sizeof(T))));
};
template <typename T, int L>
using Vector = typename VectorOf<T, L>::Type;

template <typename V>
[[gnu::always_inline]] inline void Load(V& v, const float* p) {
  std::memcpy(&v, p, sizeof v);
}
template <typename V>
[[gnu::always_inline]] inline void Store(float* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// A constant the compiler cannot see: it would turn a multiplication by a
// known one into shifts and adds, which are slower on vectors than the
// multiplication itself.
[[gnu::always_inline]] inline void Hide(uint64_t& v) {
#if OMBRITH_X86_VECTORS
  asm("" : "+r"(v));
#else
  static_cast<void>(v);
#endif
}

// Wide: the processor converts 64-bit integers to reals itself; else they
// go through 32-bit ones.
template <int L, bool Wide>
[[gnu::always_inline]] inline void VectorDisplacements(float* d, int count, uint64_t first,
                                                       uint64_t step, float unit) {
  using U = Vector<uint64_t, L>;
  using I = Vector<int32_t, L>;
  using F = Vector<float, L>;
  uint64_t mix1 = MixOne, mix2 = MixTwo;
  Hide(mix1);
  Hide(mix2);
  U v0;  // the keys, Golden added
  for (int i = 0; i < L; ++i) v0[i] = first + Golden + static_cast<uint64_t>(i) * step;
  // (r - 0.5) * unit with r = top / 2^24 is (top - 2^23) * (unit / 2^24):
  // each step exact or the same one rounding, so the same single.
  const float scale = unit * 0x1p-24f;
  for (int k = 0; k < count; k += L) {
    U v = (v0 ^ (v0 >> 30)) * mix1;
    v = (v ^ (v >> 27)) * mix2;
    // The output function's last step, v ^ (v >> 31), leaves the top 24 bits as they are.
    F top;
    if constexpr (Wide) {
      top = __builtin_convertvector(v >> 40, F);
    } else {
      top = __builtin_convertvector(__builtin_convertvector(v >> 40, I), F);
    }
    const F r = (top - 8388608.0f) * scale;
    Store(d + k, r);
    v0 += step * static_cast<uint64_t>(L);
  }
}

// Lanes of a and b one place on: from the last lane of a and the lanes of b
// but its last (Shift = -1), or from the lanes of a but its first and the
// first of b (Shift = 1).
template <int Shift, typename F, std::size_t... I>
[[gnu::always_inline]] inline void Shifted(F& out, const F& a, const F& b,
                                           std::index_sequence<I...>) {
  constexpr int L = static_cast<int>(sizeof...(I));
  out = __builtin_shufflevector(a, b, (static_cast<int>(I) + (Shift < 0 ? L - 1 : 1))...);
}

// Lanes 2i and 2i + 1 from a[First + i] and b[First + i]: half of a and b
// side by side, one lane of each in turn.
template <int First, typename F, std::size_t... I>
[[gnu::always_inline]] inline void Interleave(F& out, const F& a, const F& b,
                                              std::index_sequence<I...>) {
  constexpr int L = static_cast<int>(sizeof...(I));
  out = __builtin_shufflevector(a, b, (First + static_cast<int>(I / 2) + (I % 2 == 0 ? 0 : L))...);
}

// Bits of a where mask is set, of b elsewhere: the lanes of one pass or the other.
template <typename F, typename M>
[[gnu::always_inline]] inline void Choose(F& out, const M& mask, const F& a, const F& b) {
  M ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  const M bits = (ia & mask) | (ib & ~mask);
  std::memcpy(&out, &bits, sizeof out);
}

template <int L>
[[gnu::always_inline]] inline void VectorAlong(float* out, const float* row, const float* d,
                                               int m) {
  using F = Vector<float, L>;
  const auto lanes = std::make_index_sequence<L>();
  F here;
  Load(here, row);
  for (int k = 0; k < m; k += L) {
    F after, next, shift;
    Load(after, row + k + L);
    Load(shift, d + k);
    Shifted<1>(next, here, after, lanes);
    const F between = (here + next) * 0.5f + shift;
    F first, second;
    Interleave<0>(first, here, between, lanes);
    Interleave<L / 2>(second, here, between, lanes);
    Store(out + 2 * k, first);
    Store(out + 2 * k + L, second);
    here = after;
  }
}

template <int L>
[[gnu::always_inline]] inline void VectorBetween(float* out, const float* up, const float* down,
                                                 const float* d, int n) {
  using F = Vector<float, L>;
  using M = Vector<int32_t, L>;
  const auto lanes = std::make_index_sequence<L>();
  M odd_x;
  F divisor;
  for (int i = 0; i < L; ++i) {
    odd_x[i] = i % 2 == 0 ? 0 : -1;
    divisor[i] = i % 2 == 0 ? 0.5f : 0.25f;
  }
  // Before the row, nothing: its first point takes only the points above and below it.
  F up_before{}, down_before{}, up_here, down_here;
  Load(up_here, up);
  Load(down_here, down);
  for (int x = 0; x < n; x += L) {
    F up_after, down_after, here;
    Load(up_after, up + x + L);
    Load(down_after, down + x + L);
    Load(here, d + x);
    F up_left, up_right, down_left, down_right;
    Shifted<-1>(up_left, up_before, up_here, lanes);
    Shifted<1>(up_right, up_here, up_after, lanes);
    Shifted<-1>(down_left, down_before, down_here, lanes);
    Shifted<1>(down_right, down_here, down_after, lanes);
    // Each lane's sum, then its own divisor and its displacement.
    const F four = (up_left + up_right) + (down_left + down_right);
    const F two = up_here + down_here;
    F sum;
    Choose(sum, odd_x, four, two);
    const F set = sum * divisor + here;
    Store(out + x, set);
    up_before = up_here;
    up_here = up_after;
    down_before = down_here;
    down_here = down_after;
  }
}

// The clamp's rows go to the grid by stores round the caches, in whole
// vectors from where a row of the grid meets their alignment: the grid is
// written once and read by no one soon.
template <int L, typename Native, typename Stream>
[[gnu::always_inline]] inline void VectorClamp(float* out, const float* in, int rows, int n,
                                               int stride, float limit, Stream stream) {
  using F = Vector<float, L>;
  const F top = F{} + limit, bottom = F{} - limit;
  for (int j = 0; j < rows; ++j, out += n, in += stride) {
    const auto misplaced = reinterpret_cast<uintptr_t>(out) / sizeof(float) % L;
    int x = std::min(n, misplaced == 0 ? 0 : L - static_cast<int>(misplaced));
    ClampFrom(0, out, in, x, limit);
    for (; x + L <= n; x += L) {
      F v;
      Load(v, in + x);
      v = v > top ? top : v;
      v = v < bottom ? bottom : v;
      Native native;
      std::memcpy(&native, &v, sizeof native);
      stream(out + x, native);
    }
    ClampFrom(x, out, in, n, limit);
  }
}

#if OMBRITH_X86_VECTORS
void BaselineClamp(float* out, const float* in, int rows, int n, int stride, float limit) {
  VectorClamp<4, __m128>(out, in, rows, n, stride, limit, _mm_stream_ps);
}
OMBRITH_AVX2 void Avx2Clamp(float* out, const float* in, int rows, int n, int stride, float limit) {
  VectorClamp<8, __m256>(out, in, rows, n, stride, limit, _mm256_stream_ps);
}
OMBRITH_AVX512 void Avx512Clamp(float* out, const float* in, int rows, int n, int stride,
                                float limit) {
  VectorClamp<16, __m512>(out, in, rows, n, stride, limit, _mm512_stream_ps);
}
void VectorStoresDone() { _mm_sfence(); }
#else
void BaselineClamp(float* out, const float* in, int rows, int n, int stride, float limit) {
  PlainClamp(out, in, rows, n, stride, limit);
}
void VectorStoresDone() {}
#endif

// Each version: 64-bit lanes for the random numbers, twice as many for the
// rest, inside functions compiled for its processor.

// What every processor of the kind has (SSE2 on x86-64).
void BaselineDisplacements(float* d, int count, uint64_t first, uint64_t step, float unit) {
  VectorDisplacements<2, false>(d, count, first, step, unit);
}
void BaselineAlong(float* out, const float* row, const float* d, int m) {
  VectorAlong<4>(out, row, d, m);
}
void BaselineBetween(float* out, const float* up, const float* down, const float* d, int n) {
  VectorBetween<4>(out, up, down, d, n);
}
constexpr RowOps Baseline{"baseline",      BaselineDisplacements, BaselineAlong,
                          BaselineBetween, BaselineClamp,         VectorStoresDone};

#if OMBRITH_X86_VECTORS
OMBRITH_AVX2 void Avx2Displacements(float* d, int count, uint64_t first, uint64_t step,
                                    float unit) {
  VectorDisplacements<4, false>(d, count, first, step, unit);
}
OMBRITH_AVX2 void Avx2Along(float* out, const float* row, const float* d, int m) {
  VectorAlong<8>(out, row, d, m);
}
OMBRITH_AVX2 void Avx2Between(float* out, const float* up, const float* down, const float* d,
                              int n) {
  VectorBetween<8>(out, up, down, d, n);
}
constexpr RowOps Avx2{"avx2",      Avx2Displacements, Avx2Along,
                      Avx2Between, Avx2Clamp,         VectorStoresDone};

// The processor converts 64-bit integers to reals itself.
OMBRITH_AVX512 void Avx512Displacements(float* d, int count, uint64_t first, uint64_t step,
                                        float unit) {
  VectorDisplacements<8, true>(d, count, first, step, unit);
}
OMBRITH_AVX512 void Avx512Along(float* out, const float* row, const float* d, int m) {
  VectorAlong<16>(out, row, d, m);
}
OMBRITH_AVX512 void Avx512Between(float* out, const float* up, const float* down, const float* d,
                                  int n) {
  VectorBetween<16>(out, up, down, d, n);
}
constexpr RowOps Avx512{"avx512",      Avx512Displacements, Avx512Along,
                        Avx512Between, Avx512Clamp,         VectorStoresDone};
#endif

}  // namespace

std::vector<const RowOps*> Available() {
  std::vector<const RowOps*> all{&Plain, &Baseline};
#if OMBRITH_X86_VECTORS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) all.push_back(&Avx2);
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl"))
    all.push_back(&Avx512);
#endif
  return all;
}

const RowOps& Fastest() {
  static const RowOps* const fastest = Available().back();
  return *fastest;
}

}  // namespace app::refine_rows
