/*
 * Checks row offsets, pixels, horizontal lines, mode sets and palette loads by reading the
 * platform's memory back. The fixture puts each test in graphics mode; the tests then draw, look
 * at single bytes through At, and count the whole frame segment with NonZeroBytes to catch stray
 * writes. Colour 0 escapes that count, so what is drawn has other colours.
 */
#include "devices/vga.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/bios.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"

namespace {

class VgaTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    devices::InitVga();
    devices::SetVideoMode(platform::GraphicsMode);
  }
  static uint8_t At(std::size_t offset) { return platform::FrameMemory().bytes[offset]; }
  static int NonZeroBytes() {
    const auto& bytes = platform::FrameMemory().bytes;
    return static_cast<int>(
        std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }));
  }
};

TEST_F(VgaTest, RowOffsetsAreRowTimes320) {
  // The last offset is 199 * 320 = 63,680; from row 103 on they exceed a signed 16-bit value.
  for (int y = 0; y < 200; ++y)
    ASSERT_EQ(devices::Vga.RowOffset[static_cast<std::size_t>(y)], y * 320);
  EXPECT_EQ(devices::Vga.VideoMemory.segment, platform::GraphicsSegment);
  EXPECT_EQ(devices::Vga.VideoMemory.offset, 0);
}

TEST_F(VgaTest, PutPixelAddressesTheFrameRowByRow) {
  devices::PutPixel(0, 0, 7);
  devices::PutPixel(319, 199, 9);
  devices::PutPixel(5, 1, 3);
  EXPECT_EQ(At(0), 7);
  EXPECT_EQ(At(63'999), 9);
  EXPECT_EQ(At(325), 3);
  EXPECT_EQ(NonZeroBytes(), 3);
}

TEST_F(VgaTest, PutPixelFarOutsideTheFrameStaysInItsSegment) {
  platform::TextMemory().bytes.fill(0x55);
  // The three pixels must land on different bytes of the frame's segment, whichever those are; the
  // 0x55 pattern shows that text memory took none.
  devices::PutPixel(32'000, 5'000, 1);
  devices::PutPixel(-32'768, -1, 2);
  devices::PutPixel(319, 255, 3);
  EXPECT_EQ(NonZeroBytes(), 3);
  for (const uint8_t b : platform::TextMemory().bytes) ASSERT_EQ(b, 0x55);
}

TEST_F(VgaTest, DrawHLineFillsExactlyItsRun) {
  // Both ends belong to the run, so 0 to 319 is 320 pixels.
  devices::DrawHLine(0, 10, 319, 4);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(At(static_cast<std::size_t>(10 * 320 + x)), 4);
  EXPECT_EQ(At(10 * 320 - 1), 0);
  EXPECT_EQ(At(11 * 320), 0);
  EXPECT_EQ(NonZeroBytes(), 320);
  devices::DrawHLine(17, 50, 17, 8);
  EXPECT_EQ(At(50 * 320 + 17), 8);
  EXPECT_EQ(NonZeroBytes(), 321);
  devices::DrawHLine(20, 60, 19, 8);  // an empty run draws nothing
  EXPECT_EQ(NonZeroBytes(), 321);
}

TEST_F(VgaTest, ModeSetClearsTheFrameAndPaletteLoadFillsTheDac) {
  devices::DrawHLine(0, 0, 319, 5);
  devices::SetVideoMode(platform::GraphicsMode);
  EXPECT_EQ(NonZeroBytes(), 0);
  std::array<uint8_t, 768> table{};
  // Byte 767 gets 765, which a byte holds as 253; the DAC keeps its low six bits, 61.
  std::iota(table.begin() + 3, table.end(), uint8_t{1});
  devices::LoadPalette(table.data());
  EXPECT_EQ(platform::Dac()[0], 0);
  EXPECT_EQ(platform::Dac()[3], 1);
  EXPECT_EQ(platform::Dac()[767], (767 - 3 + 1) & 0x3F);
  devices::SetVideoMode(platform::TextMode);
  EXPECT_EQ(platform::VideoMode(), platform::TextMode);
  EXPECT_EQ(platform::TextMemory()[0], ' ');
}

}  // namespace
