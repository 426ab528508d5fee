/*
 * Remembers the latest sign change and reports it only once the signal passes 0.01 on the side
 * opposite the last clear one.
 */
#include "support/zero_crossings.h"

#include <cstddef>

namespace testing_support {

std::vector<double> ZeroCrossings(const std::vector<float>& s) {
  constexpr float clear = 0.01f;
  std::vector<double> at;
  int side = 0;  // -1 below, +1 above, 0 not yet known
  double last_crossing = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // From -0.25 to 0.75 the crossing lies 0.25 of a sample after the first.
    if ((s[i - 1] < 0) != (s[i] < 0))
      last_crossing = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
    const int now = s[i] > clear ? 1 : s[i] < -clear ? -1 : 0;
    if (now != 0 && now != side) {
      if (side != 0) at.push_back(last_crossing);
      side = now;
    }
  }
  return at;
}

}  // namespace testing_support
