// Where a rendered sound crosses zero, for tests of the speaker.
#pragma once

#include <vector>

namespace testing_support {

// The crossings, in samples (interpolated). A crossing counts once the signal
// is clearly on the other side, so the faint ripple of a band-limited edge is
// not taken for one.
std::vector<double> ZeroCrossings(const std::vector<float>& samples);

}  // namespace testing_support
