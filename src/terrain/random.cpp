#include "terrain/random.h"

#include "platform/bios.h"

namespace terrain {

uint32_t RandomSeed = 0;

void SeedFromClock() {
  platform::Registers r;
  r.ax = 0x2C00;
  platform::Int21(r);
  RandomSeed = (static_cast<uint32_t>(r.dx) << 16) | r.cx;
}

}  // namespace terrain
