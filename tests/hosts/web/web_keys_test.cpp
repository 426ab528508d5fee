/*
 * Runs hosts::TranslateWebKey on key names as a browser reports them, together with the modifiers
 * held. A press comes back as one of three kinds: a stroke for the program, a key left to the
 * browser, or nothing. The first test compares character and scan code as well as the kind; the
 * other two look at the kind alone.
 */
#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::Modifiers;
using hosts::TranslateWebKey;
using Kind = hosts::WebKeyPress::Kind;

// The character and scan matter only in rows that expect a Stroke; the browser rows fill them with
// zeros that no test compares.
struct Case {
  const char* key;
  Modifiers modifiers;
  Kind kind;
  uint8_t character;
  uint8_t scan;
};

// The flags are set by position (Shift, Ctrl, Alt), so reordering them in Modifiers would change
// what the rows mean without a compile error.
constexpr Modifiers None{};
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers Alt{false, false, true};
constexpr Modifiers CtrlShift{true, true, false};

// Ctrl turns a letter into its control code and keeps the scan: "a" gives 1 with 0x1E. Alt drops
// the character instead: "x" gives 0 with 0x2D.
TEST(TranslateWebKey, BrowserKeysBecomeThePcsPairs) {
  const Case cases[] = {
      {"Enter", None, Kind::Stroke, 13, 0x1C},
      {"Escape", None, Kind::Stroke, 27, 0x01},
      {" ", None, Kind::Stroke, ' ', 0x39},
      {"g", None, Kind::Stroke, 'g', 0x22},
      {"G", Shift, Kind::Stroke, 'G', 0x22},
      {"q", None, Kind::Stroke, 'q', 0x10},
      {"ArrowLeft", None, Kind::Stroke, 0, 0x4B},
      {"ArrowRight", None, Kind::Stroke, 0, 0x4D},
      {"ArrowUp", None, Kind::Stroke, 0, 0x48},
      {"ArrowDown", None, Kind::Stroke, 0, 0x50},
      {"Home", None, Kind::Stroke, 0, 0x47},
      {"End", None, Kind::Stroke, 0, 0x4F},
      {"PageDown", None, Kind::Stroke, 0, 0x51},
      {"Delete", None, Kind::Stroke, 0, 0x53},
      {"Backspace", None, Kind::Stroke, 8, 0x0E},
      {"Tab", None, Kind::Stroke, 9, 0x0F},
      {"F1", None, Kind::Stroke, 0, 0x3B},
      {"F10", None, Kind::Stroke, 0, 0x44},
      {"a", Ctrl, Kind::Stroke, 1, 0x1E},
      {"x", Alt, Kind::Stroke, 0, 0x2D},
      // Typed through a compose key or another layout: the character of code
      // page 437, with no key of its own.
      {"\xC3\xA9", None, Kind::Stroke, 0x82, 0},
  };
  for (const Case& c : cases) {
    const hosts::WebKeyPress press = TranslateWebKey(c.key, c.modifiers);
    EXPECT_EQ(press.kind, c.kind) << c.key;
    EXPECT_EQ(press.stroke.character, c.character) << c.key;
    EXPECT_EQ(press.stroke.scan, c.scan) << c.key;
  }
}

TEST(TranslateWebKey, TheBrowsersShortcutsAreLeftToIt) {
  const Case cases[] = {
      {"w", Ctrl, Kind::Browser, 0, 0},      {"t", Ctrl, Kind::Browser, 0, 0},
      {"T", CtrlShift, Kind::Browser, 0, 0},  // reopening a closed tab
      {"F5", None, Kind::Browser, 0, 0},     {"F5", Ctrl, Kind::Browser, 0, 0},
      {"F11", None, Kind::Browser, 0, 0},
  };
  // The message shows the key without its modifiers, so the two F5 rows read alike when one fails.
  for (const Case& c : cases) EXPECT_EQ(TranslateWebKey(c.key, c.modifiers).kind, c.kind) << c.key;
  // The same letters without Ctrl are the program's.
  EXPECT_EQ(TranslateWebKey("w", None).kind, Kind::Stroke);
  EXPECT_EQ(TranslateWebKey("t", Alt).kind, Kind::Stroke);
}

// A key's name must not be typed as if it were text: "Shift" starts with a letter but gives
// nothing. The bytes E2 82 AC are the euro sign, which code page 437 does not have.
TEST(TranslateWebKey, KeysThePcLacksGiveNothing) {
  for (const char* key :
       {"Shift", "Control", "Dead", "Unidentified", "AudioVolumeUp", "F13", "\xE2\x82\xAC", ""}) {
    EXPECT_EQ(TranslateWebKey(key, None).kind, Kind::Nothing) << key;
  }
}

}  // namespace
