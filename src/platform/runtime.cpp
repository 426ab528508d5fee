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
  Pc.run_time.CoprocessorKind = Machine().coprocessor > 3 ? 3 : Machine().coprocessor;
  Pc.run_time.free_memory = Machine().free_memory;
  blocks.clear();
}

uint8_t CoprocessorKind() { return Pc.run_time.CoprocessorKind; }

uint32_t LargestFreeBlock() { return Pc.run_time.free_memory; }

uint8_t* AllocateBlock(uint32_t size) {
  if (size > Pc.run_time.free_memory) return nullptr;
  Pc.run_time.free_memory -= size;
  blocks.push_back(std::make_unique<uint8_t[]>(size));
  return blocks.back().get();
}

}  // namespace platform
