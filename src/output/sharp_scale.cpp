#include "output/sharp_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace output {
namespace {

// One output pixel's two source pixels and the share of the second.
struct Tap {
  int a = 0, b = 0;
  int weight = 0;  // of b, in 1/256
};

// The taps of one axis, scaled as the window scales it: enlarged by whole
// pixels to at least the output's size, then fitted to it linearly,
// sampling at pixel centres.
std::vector<Tap> AxisTaps(int source, int output) {
  const int k = std::max(1, (output + source - 1) / source);
  const int64_t enlarged = static_cast<int64_t>(source) * k;
  std::vector<Tap> taps(static_cast<std::size_t>(output));
  for (int o = 0; o < output; ++o) {
    // The centre of output pixel o in enlarged pixels, less a half: an exact
    // fraction num / den.
    const int64_t num = (2 * static_cast<int64_t>(o) + 1) * enlarged - output;
    const int64_t den = 2 * static_cast<int64_t>(output);
    int64_t i = num >= 0 ? num / den : -((-num + den - 1) / den);
    const int64_t rest = num - i * den;
    Tap& t = taps[static_cast<std::size_t>(o)];
    const auto clamp = [&](int64_t v) {
      return static_cast<int>(std::clamp<int64_t>(v, 0, enlarged - 1) / k);
    };
    t.a = clamp(i);
    t.b = clamp(i + 1);
    t.weight = static_cast<int>((rest * 256 + den / 2) / den);
  }
  return taps;
}

uint32_t Mix(uint32_t p, uint32_t q, int weight) {
  if (weight == 0 || p == q) return p;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>(p >> shift & 0xFF), b = static_cast<int>(q >> shift & 0xFF);
    out |= static_cast<uint32_t>((a * (256 - weight) + b * weight + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

Picture ScaleSharp(const Picture& in, int width, int height) {
  Picture out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::vector<Tap> xs = AxisTaps(in.width, width);
  const std::vector<Tap> ys = AxisTaps(in.height, height);
  std::vector<uint32_t> row_a(static_cast<std::size_t>(width)),
      row_b(static_cast<std::size_t>(width));
  auto scale_row = [&](int source_row, std::vector<uint32_t>& into) {
    const uint32_t* src = in.pixels.data() +
                          static_cast<std::size_t>(source_row) * static_cast<std::size_t>(in.width);
    for (int x = 0; x < width; ++x) {
      const Tap& t = xs[static_cast<std::size_t>(x)];
      into[static_cast<std::size_t>(x)] = Mix(src[t.a], src[t.b], t.weight);
    }
  };
  for (int y = 0; y < height; ++y) {
    const Tap& t = ys[static_cast<std::size_t>(y)];
    scale_row(t.a, row_a);
    if (t.weight != 0) scale_row(t.b, row_b);
    uint32_t* dst =
        out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      dst[x] = t.weight == 0 ? row_a[static_cast<std::size_t>(x)]
                             : Mix(row_a[static_cast<std::size_t>(x)],
                                   row_b[static_cast<std::size_t>(x)], t.weight);
    }
  }
  return out;
}

}  // namespace output
