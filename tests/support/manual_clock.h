// A clock for the interactive hosts that moves only when told to, or when
// the host sleeps or waits on it: tests of timing that take no real time and
// give the same answer on a busy machine.
#pragma once

#include <chrono>
#include <functional>

#include "hosts/common/interactive_host.h"

namespace testing_support {

class ManualClock final : public hosts::HostClock {
 public:
  Clock::time_point Now() override { return now_; }
  void Sleep(Clock::duration d) override { Advance(d); }
  Clock::duration Blocking(Clock::duration d) override {
    Advance(d);
    return Clock::duration::zero();
  }

  void Advance(Clock::duration d) {
    now_ += d;
    if (on_advance) on_advance(now_);
  }

  // Called whenever the clock has moved: the world doing something meanwhile.
  std::function<void(Clock::time_point)> on_advance;

 private:
  Clock::time_point now_{std::chrono::hours(1)};
};

}  // namespace testing_support
