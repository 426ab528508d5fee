/*
 * Drives the video, time and mouse interrupts as a program would: registers are filled with a
 * function number and its arguments, the interrupt is called, and the registers it returns or the
 * machine's state are checked. Screen memory, colours, cursor and mouse are shared by the whole
 * platform, not held in the tests. A test that needs another adapter, a fixed clock or no mouse
 * must therefore power on with its own settings before its first call. Mouse movement and buttons
 * are fed in from the host's side and then read back through the driver.
 */
#include "platform/bios.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/mouse.h"
#include "support/machine_fixture.h"

namespace {

using platform::Registers;

class BiosTest : public testing_support::MachineTest {
 protected:
  static void SetMode(uint8_t mode) {
    Registers r;
    // The mode is one byte, so the high half of ax stays 0, the function that sets a mode.
    r.ax = mode;
    platform::Int10(r);
  }
};

TEST_F(BiosTest, ModeSetsClearMemoryAndResetColoursAndCursor) {
  // A byte is dirtied first, since the check for zeros would otherwise prove little.
  platform::FrameMemory()[123] = 9;
  SetMode(0x13);
  EXPECT_EQ(platform::VideoMode(), 0x13);
  for (std::size_t i = 0; i < platform::FrameBytes; ++i)
    ASSERT_EQ(platform::FrameMemory().bytes[i], 0);
  EXPECT_EQ(platform::Dac(), platform::DefaultDac());

  platform::TextMemory()[0] = 'X';
  Registers shape;
  shape.ax = 0x0100;
  shape.cx = 0x2607;
  platform::Int10(shape);
  EXPECT_FALSE(platform::CursorVisible());
  SetMode(3);
  EXPECT_EQ(platform::VideoMode(), 3);
  EXPECT_EQ(platform::TextMemory()[0], ' ');
  EXPECT_EQ(platform::TextMemory()[1], 0x07);
  // The last attribute of 80 x 25 cells at two bytes each, so the blanking must reach the end.
  EXPECT_EQ(platform::TextMemory()[3999], 0x07);
  EXPECT_TRUE(platform::CursorVisible());
  EXPECT_EQ(platform::Cursor().shape, platform::NormalCursorShape);
  EXPECT_EQ(host.ModeSets(), (std::vector<uint8_t>{0x13, 3}));
}

TEST_F(BiosTest, AnAdapterWithoutTheGraphicsModeStaysInItsMode) {
  platform::MachineSettings cga;
  cga.adapter = platform::Adapter::Cga;
  PowerOn(cga);
  platform::TextMemory()[0] = 'X';
  SetMode(0x13);
  EXPECT_EQ(platform::VideoMode(), 3);
  // The refused call must leave the text alone too, not just the mode number.
  EXPECT_EQ(platform::TextMemory()[0], 'X');
}

TEST_F(BiosTest, DefaultColoursAreThoseOfAVga) {
  const platform::DacTable& dac = platform::DefaultDac();
  auto entry = [&dac](int n) {
    return std::array<int, 3>{dac[n * 3], dac[n * 3 + 1], dac[n * 3 + 2]};
  };
  EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(1), (std::array<int, 3>{0, 0, 0x2A}));
  EXPECT_EQ(entry(6), (std::array<int, 3>{0x2A, 0x15, 0}));
  // 0 to 15 are the text colours and 16 to 31 a ramp of greys ending in white. The coloured
  // entries begin with blue at 32, and 248 lies in the black tail.
  EXPECT_EQ(entry(15), (std::array<int, 3>{0x3F, 0x3F, 0x3F}));
  EXPECT_EQ(entry(31), (std::array<int, 3>{0x3F, 0x3F, 0x3F}));
  EXPECT_EQ(entry(32), (std::array<int, 3>{0, 0, 0x3F}));
  EXPECT_EQ(entry(40), (std::array<int, 3>{0x3F, 0, 0}));
  EXPECT_EQ(entry(248), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(BiosTest, DacBlockLoadKeepsSixBits) {
  std::array<uint8_t, 768> table{};
  // The values run from 0 to 255 three times, so many have bits above the sixth: 0x40 must come
  // back as 0 and 0xFF as 0x3F.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
  Registers r;
  r.ax = 0x1012;
  r.bx = 0;
  r.cx = 256;
  r.esdx = table.data();
  platform::Int10(r);
  for (std::size_t i = 0; i < table.size(); ++i)
    ASSERT_EQ(platform::Dac()[i], table[i] & 0x3F) << i;
}

TEST_F(BiosTest, CursorReadGivesShapeAndPosition) {
  platform::SetCursorPosition(39, 12);
  Registers r;
  r.ax = 0x0300;
  platform::Int10(r);
  EXPECT_EQ(r.cx, platform::NormalCursorShape);
  // Row in the high byte and column in the low one: 12 is 0x0C and 39 is 0x27.
  EXPECT_EQ(r.dx, 0x0C27);
}

TEST_F(BiosTest, TimeOfDayFromTheFixedClock) {
  platform::MachineSettings settings;
  settings.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  PowerOn(settings);
  Registers r;
  r.ax = 0x2C00;
  platform::Int21(r);
  // Hour and minute are packed in cx (13 is 0x0D, 45 is 0x2D), second and hundredth in dx (30 is
  // 0x1E, 25 is 0x19).
  EXPECT_EQ(r.cx, 0x0D2D);
  EXPECT_EQ(r.dx, 0x1E19);
}

class MouseDriverTest : public BiosTest {
 protected:
  // Returns the registers as the driver left them, so a test can compare them with what it passed
  // in.
  static Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    platform::Int33(r);
    return r;
  }
};

TEST_F(MouseDriverTest, ResetAnswersWhenAMouseIsThere) {
  const Registers r = Call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  const Registers at = Call(3);
  EXPECT_EQ(at.cx, 320);
  EXPECT_EQ(at.dx, 96);  // the centre, reported as a whole cell in text mode
}

TEST_F(MouseDriverTest, WithoutADriverRegistersComeBackUnchanged) {
  platform::MachineSettings settings;
  settings.mouse = false;
  PowerOn(settings);
  // The 0 is simply the function number coming back, which a program reads as no mouse present.
  EXPECT_EQ(Call(0).ax, 0);
  const Registers r = Call(6, 1, 7, 9);
  EXPECT_EQ(r.ax, 6);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 7);
  platform::MouseButtonChange(platform::MouseButton::Left, true);
  platform::MouseButtonChange(platform::MouseButton::Left, false);
  EXPECT_FALSE(platform::MouseReleasesPending());
}

TEST_F(MouseDriverTest, ReleaseDataCountsPerButtonAndClearsOnQuery) {
  Call(0);
  Call(4, 0, 100, 40);
  platform::MouseButtonChange(platform::MouseButton::Left, true);
  platform::MouseButtonChange(platform::MouseButton::Left, false);
  platform::MouseMotion(16, 8);
  platform::MouseButtonChange(platform::MouseButton::Left, true);
  platform::MouseButtonChange(platform::MouseButton::Left, false);
  platform::MouseButtonChange(platform::MouseButton::Right, true);

  Registers left = Call(6, 0);
  EXPECT_EQ(left.ax, 2);  // the right button is down now
  EXPECT_EQ(left.bx, 2);
  // From 100 the motion of 16 leads to 116, reported as 14 x 8 = 112; the first release, at 100,
  // would have given 96.
  EXPECT_EQ(left.cx, 112);  // where the last release was, whole cells
  EXPECT_EQ(left.dx, 48);
  // The query before this one has set the count back to zero.
  EXPECT_EQ(Call(6, 0).bx, 0);
  EXPECT_EQ(Call(6, 1).bx, 0);  // pressed, not yet released
  platform::MouseButtonChange(platform::MouseButton::Right, false);
  EXPECT_EQ(Call(6, 1).bx, 1);
}

TEST_F(MouseDriverTest, MotionIsClampedToTheDriverRange) {
  Call(0);
  platform::MouseMotion(-10'000, 10'000);
  Registers r = Call(3);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 192);  // 199, reported as its cell
  // The driver keeps the exact position; the rounding to a cell happens in what it reports.
  EXPECT_EQ(platform::Mouse().y, 199);
  // 0xFFFF is read as the signed value -1, so it is held at 0 rather than at the right edge.
  Call(4, 0, 0xFFFF, 5000);  // negative and too large
  EXPECT_EQ(platform::Mouse().x, 0);
  EXPECT_EQ(platform::Mouse().y, 199);
  platform::MouseMotion(700, 0);
  EXPECT_EQ(platform::Mouse().x, 639);
}

}  // namespace
