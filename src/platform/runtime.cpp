#include "platform/runtime.h"

#include <cfenv>
#include <memory>
#include <vector>

#include "platform/machine.h"

namespace platform {

uint8_t CoprocessorKind = 3;

namespace {

uint32_t free_memory = 0;
std::vector<std::unique_ptr<uint8_t[]>> blocks;

}  // namespace

void StartRunTime() {
  std::fesetround(FE_TONEAREST);
  CoprocessorKind = Machine().coprocessor > 3 ? 3 : Machine().coprocessor;
  free_memory = Machine().freeMemory;
  blocks.clear();
}

uint32_t LargestFreeBlock() { return free_memory; }

uint8_t* AllocateBlock(uint32_t size) {
  if (size > free_memory) return nullptr;
  free_memory -= size;
  blocks.push_back(std::make_unique<uint8_t[]>(size));
  return blocks.back().get();
}

}  // namespace platform
