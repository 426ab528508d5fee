/*
 * Checks both routes by which SDL input becomes strokes: TranslateKeyDown for key events and
 * TranslateText for the text events that follow them. The two must agree on who delivers a press,
 * or it would be typed twice or lost. A key event therefore either gives the stroke and claims the
 * text behind it, or gives nothing and leaves the character to the text event. Each route has a
 * table of named cases run as a parameterised suite, and a separate test covers key repeat.
 */
#include "hosts/window/key_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using hosts::KeyPress;
using Kind = KeyPress::Kind;

// One key event and the press it should give. The character and scan are compared for strokes
// only, so the zeros in other rows are filler.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  uint16_t mod;
  const char* text;  // the text event behind it, "" for none
  Kind kind;
  uint8_t character;
  uint8_t scan;
  // Whether the key event uses up its text event. In the table this is true for every Stroke row
  // and false for the rest, since a stroke followed by its own text would type twice.
  bool takes_text;
};

// gtest names a failing case by this, not by its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyDown : public ::testing::TestWithParam<KeyCase> {};

// The third argument of TranslateKeyDown is the repeat flag, false here; KeyRepeat covers the held
// key.
TEST_P(KeyDown, GivesThePcKeyboardsPair) {
  const KeyCase& c = GetParam();
  const KeyPress p = hosts::TranslateKeyDown(c.key, c.mod, false, c.text);
  // A wrong kind stops the case here, because the character and scan would then mean nothing.
  ASSERT_EQ(p.kind, c.kind);
  if (c.kind == Kind::Stroke) {
    EXPECT_EQ(p.stroke.character, c.character);
    EXPECT_EQ(p.stroke.scan, c.scan);
  }
  EXPECT_EQ(p.takes_text, c.takes_text);
}

// These are SDL's modifier bits, so rows can join them with |. The right Alt has its own constant
// because it may act as AltGr, where the left one does not by itself.
constexpr uint16_t None = KMOD_NONE;
constexpr uint16_t Shift = KMOD_LSHIFT;
constexpr uint16_t Ctrl = KMOD_LCTRL;
constexpr uint16_t Alt = KMOD_LALT;
constexpr uint16_t RightAlt = KMOD_RALT;

// A modifier moves F1 to F10 as a block. F1 is 59 plain, 84 with Shift, 94 with Ctrl and 104 with
// Alt, so Ctrl+F10 is 94 + 9 = 103 and Alt+F4 is 104 + 3 = 107. F11 and F12 lie outside these
// runs. For AltGr the text decides: the right Alt with Q and "@" leaves the character to the text
// event, but without text it is the Alt stroke 0x10. Ctrl with the left Alt also yields to the
// text, as CtrlAltE shows.
const KeyCase KeyCases[] = {
    {"Enter", SDLK_RETURN, None, "", Kind::Stroke, 13, 0x1C, true},
    {"KeypadEnter", SDLK_KP_ENTER, None, "", Kind::Stroke, 13, 0x1C, true},
    {"CtrlEnter", SDLK_RETURN, Ctrl, "", Kind::Stroke, 10, 0x1C, true},
    {"Esc", SDLK_ESCAPE, None, "", Kind::Stroke, 27, 0x01, true},
    {"Backspace", SDLK_BACKSPACE, None, "", Kind::Stroke, 8, 0x0E, true},
    {"Tab", SDLK_TAB, None, "", Kind::Stroke, 9, 0x0F, true},
    {"ShiftTab", SDLK_TAB, Shift, "", Kind::Stroke, 0, 0x0F, true},
    {"F1", SDLK_F1, None, "", Kind::Stroke, 0, 59, true},
    {"ShiftF1", SDLK_F1, Shift, "", Kind::Stroke, 0, 84, true},
    {"CtrlF1", SDLK_F1, Ctrl, "", Kind::Stroke, 0, 94, true},
    {"AltF1", SDLK_F1, Alt, "", Kind::Stroke, 0, 104, true},
    {"AltF4", SDLK_F4, Alt, "", Kind::Stroke, 0, 107, true},
    {"F10", SDLK_F10, None, "", Kind::Stroke, 0, 68, true},
    {"CtrlF10", SDLK_F10, Ctrl, "", Kind::Stroke, 0, 103, true},
    {"F11", SDLK_F11, None, "", Kind::Stroke, 0, 0x85, true},
    {"AltF12", SDLK_F12, Alt, "", Kind::Stroke, 0, 0x8C, true},
    {"Up", SDLK_UP, None, "", Kind::Stroke, 0, 0x48, true},
    {"Down", SDLK_DOWN, None, "", Kind::Stroke, 0, 0x50, true},
    {"Left", SDLK_LEFT, None, "", Kind::Stroke, 0, 0x4B, true},
    {"Right", SDLK_RIGHT, None, "", Kind::Stroke, 0, 0x4D, true},
    {"CtrlLeft", SDLK_LEFT, Ctrl, "", Kind::Stroke, 0, 0x73, true},
    {"Home", SDLK_HOME, None, "", Kind::Stroke, 0, 0x47, true},
    {"End", SDLK_END, None, "", Kind::Stroke, 0, 0x4F, true},
    {"PgUp", SDLK_PAGEUP, None, "", Kind::Stroke, 0, 0x49, true},
    {"PgDn", SDLK_PAGEDOWN, None, "", Kind::Stroke, 0, 0x51, true},
    {"Ins", SDLK_INSERT, None, "", Kind::Stroke, 0, 0x52, true},
    {"Del", SDLK_DELETE, None, "", Kind::Stroke, 0, 0x53, true},
    // The keypad moves the cursor with Num Lock off and types digits with it on.
    {"Keypad8", SDLK_KP_8, None, "", Kind::Stroke, 0, 0x48, true},
    {"Keypad3", SDLK_KP_3, None, "", Kind::Stroke, 0, 0x51, true},
    {"Keypad8NumLock", SDLK_KP_8, KMOD_NUM, "8", Kind::Nothing, 0, 0, false},
    // Typing comes as text; the key event itself gives nothing.
    {"Letter", SDLK_a, None, "a", Kind::Nothing, 0, 0, false},
    {"ShiftedLetter", SDLK_a, Shift, "A", Kind::Nothing, 0, 0, false},
    {"Space", SDLK_SPACE, None, " ", Kind::Nothing, 0, 0, false},
    {"LoneShift", SDLK_LSHIFT, Shift, "", Kind::Nothing, 0, 0, false},
    // Combinations come from the key event, and their text is not typed.
    {"AltX", SDLK_x, Alt, "", Kind::Stroke, 0, 0x2D, true},
    {"AltXWithItsText", SDLK_x, Alt, "x", Kind::Stroke, 0, 0x2D, true},
    {"ShiftAltX", SDLK_x, Alt | Shift, "X", Kind::Stroke, 0, 0x2D, true},
    {"Alt1", SDLK_1, Alt, "", Kind::Stroke, 0, 0x78, true},
    {"CtrlA", SDLK_a, Ctrl, "", Kind::Stroke, 1, 0x1E, true},
    {"CtrlC", SDLK_c, Ctrl, "", Kind::Stroke, 3, 0x2E, true},
    {"CtrlSpace", SDLK_SPACE, Ctrl, "", Kind::Stroke, 32, 0x39, true},
    // The layout's AltGr types its character; the left Alt is always Alt.
    {"AltGrQ", SDLK_q, RightAlt, "@", Kind::Nothing, 0, 0, false},
    {"CtrlAltE", SDLK_e, Ctrl | Alt, "\xE2\x82\xAC", Kind::Nothing, 0, 0, false},
    {"ModeQ", SDLK_q, KMOD_MODE, "@", Kind::Nothing, 0, 0, false},
    {"RightAltQWithoutText", SDLK_q, RightAlt, "", Kind::Stroke, 0, 0x10, true},
    {"LeftAltQWithOtherText", SDLK_q, Alt, "@", Kind::Stroke, 0, 0x10, true},
    // The window's own keys.
    {"AltEnter", SDLK_RETURN, Alt, "", Kind::ToggleFullscreen, 0, 0, false},
    {"PrintScreen", SDLK_PRINTSCREEN, None, "", Kind::Screenshot, 0, 0, false},
    {"ShiftPrintScreen", SDLK_PRINTSCREEN, Shift, "", Kind::Screenshot, 0, 0, false},
};

// The case name becomes part of the test's name, so gtest needs it to be unique and made of
// letters and digits only, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& p) {
                           return std::string(p.param.name);
                         });

// A held arrow goes on giving strokes. Were Alt+Enter to repeat as well, holding it would flip
// full screen back and forth, and a held PrtSc would save picture after picture.
TEST(KeyRepeat, RepeatsKeysButNotTheWindowsOwnKeys) {
  const KeyPress arrow = hosts::TranslateKeyDown(SDLK_DOWN, None, true);
  EXPECT_EQ(arrow.kind, Kind::Stroke);
  EXPECT_EQ(arrow.stroke.scan, 0x50);
  EXPECT_EQ(hosts::TranslateKeyDown(SDLK_RETURN, Alt, true).kind, Kind::Nothing);
  EXPECT_EQ(hosts::TranslateKeyDown(SDLK_PRINTSCREEN, None, true).kind, Kind::Nothing);
}

// A piece of UTF-8 text and the character and scan pairs it should type, in order. An empty list
// means that the text types nothing.
struct TextCase {
  const char* name;
  const char* utf8;
  std::vector<std::pair<uint8_t, uint8_t>> keys;
};

// gtest names a failing case by this, not by its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, TypesItsCodePage437Characters) {
  std::vector<std::pair<uint8_t, uint8_t>> got;
  // The strokes are copied into plain pairs, which gtest can compare and print as they are.
  for (const auto& k : hosts::TranslateText(GetParam().utf8)) got.emplace_back(k.character, k.scan);
  EXPECT_EQ(got, GetParam().keys);
}

// A shifted character carries the scan of the key it sits on, so "!" has 0x02 just like "1".
// Characters beyond ASCII come with scan 0: é is 130 in code page 437. The Malformed row is the
// first byte of a two-byte sequence with its second missing, and must be dropped without a stroke.
const TextCase TextCases[] = {
    {"Lower", "g", {{'g', 0x22}}},
    {"Upper", "G", {{'G', 0x22}}},
    {"Digit", "1", {{'1', 0x02}}},
    {"ShiftedDigit", "!", {{'!', 0x02}}},
    {"Space", " ", {{' ', 0x39}}},
    {"Backslash", "\\", {{'\\', 0x2B}}},
    {"Accented", "\xC3\xA9", {{130, 0}}},      // é
    {"Umlaut", "\xC3\xBC", {{129, 0}}},        // ü
    {"Half", "\xC2\xBD", {{171, 0}}},          // ½
    {"NotInTheCodePage", "\xE2\x82\xAC", {}},  // €
    {"Several", "ab", {{'a', 0x1E}, {'b', 0x30}}},
    {"Malformed", "\xC3", {}},
};

INSTANTIATE_TEST_SUITE_P(Typing, Text, ::testing::ValuesIn(TextCases),
                         [](const ::testing::TestParamInfo<TextCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
