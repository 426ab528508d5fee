#include "terrain/random.h"

#include "platform/bios.h"
#include "terrain/state.h"

namespace terrain {

double NextRandom() { return StepRandom(Terrain.RandomSeed); }

uint32_t JumpRandom(uint32_t seed, uint64_t steps) {
  // (multiply, add) of the jump so far, and of the map applied 2^k times.
  uint32_t jump_multiply = 1, jump_add = 0;
  uint32_t power_multiply = RandomMultiplier, power_add = RandomIncrement;
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) {
      jump_multiply *= power_multiply;
      jump_add = jump_add * power_multiply + power_add;
    }
    power_add = (power_multiply + 1) * power_add;
    power_multiply *= power_multiply;
  }
  return jump_multiply * seed + jump_add;
}

void SeedFromClock() {
  platform::Registers r;
  r.ax = 0x2C00;
  platform::Int21(r);
  Terrain.RandomSeed = (static_cast<uint32_t>(r.dx) << 16) | r.cx;
}

}  // namespace terrain
