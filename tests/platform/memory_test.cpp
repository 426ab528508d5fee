/*
 * Checks that copies and lookups by segment keep to 16-bit offsets and to the mapped memory,
 * calling the platform functions directly without a fixture or host.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(MachineMemory, CopiesWrapAtTheEndOfTheSegment) {
  // No fixture resets the memory here, so the zero expected in text memory at the end depends on
  // this call.
  platform::ClearMachineMemory();
  const std::array<uint8_t, 4> bytes = {1, 2, 3, 4};
  platform::CopyToSegment({platform::GraphicsSegment, 0xFFFE}, bytes.data(), bytes.size());
  EXPECT_EQ(platform::FrameMemory()[0xFFFE], 1);
  EXPECT_EQ(platform::FrameMemory()[0xFFFF], 2);
  EXPECT_EQ(platform::FrameMemory()[0], 3);
  EXPECT_EQ(platform::FrameMemory()[1], 4);
  std::array<uint8_t, 4> back{};
  platform::CopyFromSegment(back.data(), {platform::GraphicsSegment, 0xFFFE}, back.size());
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(platform::TextMemory()[0], 0);
}

TEST(MachineMemory, UnmappedSegmentsReadOpenBus) {
  platform::SegmentAt(0x1234)[7] = 0;
  EXPECT_EQ(platform::SegmentAt(0x1234)[7], 0xFF);
  EXPECT_EQ(&platform::SegmentAt(platform::TextSegment), &platform::TextMemory());
}

}  // namespace
