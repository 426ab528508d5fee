// The run time's services: its start-up (floating point and the coprocessor
// it finds), the size of the largest free memory block, and allocation.
#pragma once

#include <cstdint>

namespace platform {

// 0 no coprocessor (floating point emulated), 1 an 8087, 2 an 80287, 3 an
// 80387 or any later processor. Found by StartRunTime before anything else runs.
uint8_t CoprocessorKind();

// The run time's start-up: sets rounding to nearest, ties to even, finds the
// coprocessor, and lays out the heap of the machine's free memory.
void StartRunTime();

uint32_t LargestFreeBlock();

// Obtains a block of the given size from the heap, or nullptr when no free
// block is that large. Blocks live until the run time starts again.
uint8_t* AllocateBlock(uint32_t size);

}  // namespace platform
