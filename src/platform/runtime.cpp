#include "platform/runtime.h"

#include <cfenv>
#include <memory>
#include <vector>

#include "platform/machine_state.h"

namespace platform {
namespace {

// What the blocks hold. It owns heap memory, so it stays out of the machine
// record, which is plain data; like the record, each thread has its own.
thread_local std::vector<std::unique_ptr<uint8_t[]>> blocks;

}  // namespace

void StartRunTime() {
  std::fesetround(FE_TONEAREST);
  Pc.runTime.CoprocessorKind = Machine().coprocessor > 3 ? 3 : Machine().coprocessor;
  Pc.runTime.freeMemory = Machine().freeMemory;
  blocks.clear();
}

uint8_t CoprocessorKind() { return Pc.runTime.CoprocessorKind; }

uint32_t LargestFreeBlock() { return Pc.runTime.freeMemory; }

uint8_t* AllocateBlock(uint32_t size) {
  if (size > Pc.runTime.freeMemory) return nullptr;
  Pc.runTime.freeMemory -= size;
  blocks.push_back(std::make_unique<uint8_t[]>(size));
  return blocks.back().get();
}

}  // namespace platform
