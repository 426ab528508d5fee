#include "platform/host.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

class QuietHost final : public Host {
 public:
  void Poll(PollKind) override {}
};

// The quiet host keeps nothing, so every thread may share it.
QuietHost quiet_host;
// Each thread runs its own machine, presented by its own host.
thread_local constinit Host* current_host = &quiet_host;

}  // namespace

TimeOfDay Host::LocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = now.time_since_epoch() % std::chrono::seconds(1);
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10;
  return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                   static_cast<uint8_t>(hundredths)};
}

Host& CurrentHost() { return *current_host; }

void AttachHost(Host* host) { current_host = host != nullptr ? host : &quiet_host; }

}  // namespace platform
