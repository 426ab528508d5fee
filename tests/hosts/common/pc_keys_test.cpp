/*
 * Holds the translation of host keys into the character and scan code pairs of the PC BIOS to
 * tables of known pairs. Named keys and typed characters go through separate functions, each run
 * over its own table; the last test covers finding a key by its name. A translation may come back
 * empty, so each is asserted before its fields are read.
 */
#include "hosts/common/pc_keys.h"

#include <gtest/gtest.h>

namespace {

using hosts::Modifiers;
using hosts::PcKey;

struct NamedCase {
  PcKey key;
  Modifiers modifiers;
  uint8_t character, scan;
};

TEST(PcKeys, NamedKeysGiveTheBiosPairs) {
  const Modifiers none, shift = hosts::Shift, ctrl = hosts::Ctrl, alt = hosts::Alt;
  // A character of 0 marks a key told apart by its scan code alone, and a modifier can change that
  // code: F1 is 59 plain, 84 with Shift and 104 with Alt. F11 does not follow on from F10's 68 but
  // starts a run of its own at 133.
  const NamedCase cases[] = {
      {PcKey::Enter, none, 13, 0x1C},    {PcKey::Escape, none, 27, 0x01},
      {PcKey::Backspace, none, 8, 0x0E}, {PcKey::Tab, none, 9, 0x0F},
      {PcKey::Tab, shift, 0, 0x0F},      {PcKey::Space, none, 32, 0x39},
      {PcKey::F1, none, 0, 59},          {PcKey::F10, none, 0, 68},
      {PcKey::F11, none, 0, 133},        {PcKey::F12, none, 0, 134},
      {PcKey::F1, shift, 0, 84},         {PcKey::F10, ctrl, 0, 103},
      {PcKey::F1, alt, 0, 104},          {PcKey::F4, alt, 0, 107},
      {PcKey::F6, alt, 0, 109},          {PcKey::F8, alt, 0, 111},
      {PcKey::F9, alt, 0, 112},          {PcKey::F12, alt, 0, 140},
      {PcKey::Left, none, 0, 75},        {PcKey::Right, none, 0, 77},
      {PcKey::Up, none, 0, 72},          {PcKey::Down, none, 0, 80},
      {PcKey::Home, none, 0, 71},        {PcKey::End, none, 0, 79},
      {PcKey::PageUp, none, 0, 73},      {PcKey::PageDown, none, 0, 81},
      {PcKey::Insert, none, 0, 82},      {PcKey::Delete, none, 0, 83},
      {PcKey::Left, ctrl, 0, 115},       {PcKey::Home, ctrl, 0, 119},
      {PcKey::Up, alt, 0, 152},          {PcKey::Enter, ctrl, 10, 0x1C},
      {PcKey::Escape, alt, 0, 0x01},
  };
  for (const NamedCase& c : cases) {
    const auto stroke = hosts::NamedKeyStroke(c.key, c.modifiers);
    ASSERT_TRUE(stroke) << static_cast<int>(c.key);
    EXPECT_EQ(stroke->character, c.character) << static_cast<int>(c.key);
    EXPECT_EQ(stroke->scan, c.scan) << static_cast<int>(c.key);
  }
}

TEST(PcKeys, TypedCharactersCarryTheirKeysScanCode) {
  struct Case {
    uint8_t typed;
    Modifiers modifiers;
    uint8_t character, scan;
  };
  const Modifiers none, shift = hosts::Shift, ctrl = hosts::Ctrl, alt = hosts::Alt;
  // Shift turns 'a' into 'A', while '!' comes already shifted and shares scan code 2 with '1'.
  // Ctrl gives a letter's place in the alphabet, so c is 3. 254 passes through with scan code 0.
  const Case cases[] = {
      {'a', none, 'a', 0x1E}, {'a', shift, 'A', 0x1E}, {'Q', none, 'Q', 0x10},
      {'1', none, '1', 0x02}, {'!', none, '!', 0x02},  {'0', none, '0', 0x0B},
      {'`', none, '`', 0x29}, {'/', none, '/', 0x35},  {'\\', none, '\\', 0x2B},
      {' ', none, ' ', 0x39}, {'c', ctrl, 3, 0x2E},    {'x', alt, 0, 0x2D},
      {'1', alt, 0, 120},     {'0', alt, 0, 129},      {254, none, 254, 0},
  };
  for (const Case& c : cases) {
    const auto stroke = hosts::CharacterKeyStroke(c.typed, c.modifiers);
    ASSERT_TRUE(stroke) << int{c.typed};
    EXPECT_EQ(stroke->character, c.character) << int{c.typed};
    EXPECT_EQ(stroke->scan, c.scan) << int{c.typed};
  }
}

TEST(PcKeys, NamesAreReadInAnyCase) {
  EXPECT_EQ(hosts::PcKeyByName("Enter"), PcKey::Enter);
  EXPECT_EQ(hosts::PcKeyByName("ESC"), PcKey::Escape);
  EXPECT_EQ(hosts::PcKeyByName("f12"), PcKey::F12);
  EXPECT_EQ(hosts::PcKeyByName("PgDn"), PcKey::PageDown);
  // The numbers just outside F1 to F12 must find nothing, as must a near miss.
  EXPECT_FALSE(hosts::PcKeyByName("F13"));
  EXPECT_FALSE(hosts::PcKeyByName("F0"));
  EXPECT_FALSE(hosts::PcKeyByName("Entr"));
}

}  // namespace
