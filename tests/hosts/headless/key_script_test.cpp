/*
 * Checks how key script text becomes events: characters, named and modified keys, raw codes, mouse
 * motion, clicks and waits. Scripts meant to parse go through one helper that fails the test with
 * the parser's message, and motions can be unrolled into single steps before they are compared.
 * Malformed scripts go straight to the parser, whose error text is searched for the expected
 * words.
 */
#include "hosts/headless/key_script.h"

#include <gtest/gtest.h>

namespace {

using hosts::ScriptEvent;
using Kind = ScriptEvent::Kind;

std::vector<ScriptEvent> Parse(std::string_view script) {
  std::string error;
  auto events = hosts::ParseKeyScript(script, error);
  // A failed parse doesn't stop the test here; the empty list returned then fails the caller's
  // size assertion before any event is indexed.
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<ScriptEvent>{};
}

TEST(KeyScript, CharactersAndNamedKeys) {
  // A doubled brace stands for one literal brace, and modifier names are read in either case.
  // Alt+x gives character 0 with the scan code of X.
  const auto events = Parse("gQ{Enter}{F1}{Ctrl+F10}{Alt+F4}{alt+x}{Space}{{");
  // Must be fatal, since the loop below indexes the nine expected pairs by event.
  ASSERT_EQ(events.size(), 9u);
  const std::pair<uint8_t, uint8_t> expected[] = {{'g', 0x22}, {'Q', 0x10}, {13, 0x1C},
                                                  {0, 59},     {0, 103},    {0, 107},
                                                  {0, 0x2D},   {32, 0x39},  {'{', 0x1A}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, Kind::Key);
    EXPECT_EQ(events[i].key.character, expected[i].first) << i;
    EXPECT_EQ(events[i].key.scan, expected[i].second) << i;
  }
}

TEST(KeyScript, CodePage437CharactersAndRawCodes) {
  // The square takes three bytes in UTF-8 but gives one event, with the same character as {Char
  // 254}.
  const auto events = Parse("■{Char 254}{Ext 133}");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key.character, 254);
  EXPECT_EQ(events[1].key.character, 254);
  EXPECT_EQ(events[2].key.character, 0);
  EXPECT_EQ(events[2].key.scan, 133);
}

// The events as the host delivers them: a motion's steps one by one.
std::vector<ScriptEvent> Delivered(const std::vector<ScriptEvent>& events) {
  std::vector<ScriptEvent> out;
  for (ScriptEvent e : events) {
    const uint32_t steps = e.kind == Kind::Motion ? e.steps : 1;
    // Each copy stands for one step, so a motion of 3 becomes three events of 1.
    e.steps = 1;
    out.insert(out.end(), steps, e);
  }
  return out;
}

TEST(KeyScript, MouseMovesOneCellAtATime) {
  const auto events = Delivered(Parse("{MouseRight 3}{MouseUp 1}{Click}{RightClick}{Wait 250}"));
  ASSERT_EQ(events.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[static_cast<std::size_t>(i)].kind, Kind::Motion);
    EXPECT_EQ(events[static_cast<std::size_t>(i)].dx, 8);
  }
  EXPECT_EQ(events[3].dy, -8);
  EXPECT_EQ(events[4].kind, Kind::Click);
  EXPECT_EQ(events[4].button, platform::MouseButton::Left);
  EXPECT_EQ(events[5].button, platform::MouseButton::Right);
  EXPECT_EQ(events[6].kind, Kind::Wait);
  EXPECT_EQ(events[6].milliseconds, 250u);
}

// A long motion is one event however far it goes, so that a script's size,
// not its distances, bounds the memory it takes.
TEST(KeyScript, MotionIsOneEventOfManySteps) {
  // A motion of 0 leaves no event, so three commands give two.
  const auto events = Parse("{MouseLeft 10000}{MouseDown 0}{MouseDown 2}");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::Motion);
  EXPECT_EQ(events[0].dx, -8);
  EXPECT_EQ(events[0].steps, 10000u);
  EXPECT_EQ(events[1].dy, 8);
  EXPECT_EQ(events[1].steps, 2u);
}

TEST(KeyScript, ErrorsNameWhatCouldNotBeRead) {
  struct Case {
    const char* script;
    const char* says;
  };
  // Byte positions count from 1: in {Wait\n5} the line break follows five bytes and is byte 6. The
  // literal after \xff is split because the hex escape would otherwise take in the digit 1.
  const Case cases[] = {
      {"{Entr}", "unknown key name {Entr}"},
      {"{Enter", "without its closing }"},
      {"{Hyper+A}", "unknown modifier"},
      {"{MouseLeft x}", "needs a whole number"},
      {"{Char 0}", "from 1 to 255"},
      {"a\nb", "control character"},
      {"{Wait\n5}", "a control character at byte 6"},
      {"\xff", "UTF-8"},
      {"ab\xc3", "not valid UTF-8 at byte 3"},
      {"\xc0\x80", "not valid UTF-8 at byte 1"},          // an overlong NUL
      {"x\xe0\x80\xaf", "not valid UTF-8 at byte 2"},     // an overlong /
      {"\xed\xa0\x80", "not valid UTF-8 at byte 1"},      // a surrogate
      {"\xf4\x90\x80\x80", "not valid UTF-8 at byte 1"},  // beyond U+10FFFF
      {"{F\xff"
       "1}",
       "not valid UTF-8 at byte 3"},
      {"{Wait 1\x80"
       "}",
       "not valid UTF-8 at byte 8"},
      {"€", "code page 437 has no character"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(hosts::ParseKeyScript(c.script, error)) << c.script;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The message stays on one line even when the script has a line break in it.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
