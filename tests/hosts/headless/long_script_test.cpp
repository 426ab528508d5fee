// Scripts read in pieces, as from a long file: the same events and the same
// error as the whole script read at once, a bad byte told as soon as it is
// read, and the host parsing a script only as it delivers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_script.h"
#include "platform/console.h"
#include "support/machine_fixture.h"

namespace {

using hosts::KeyScriptParser;
using hosts::ScriptEvent;
using hosts::ScriptLines;

// An event as text, so that lists of them compare and print.
std::string Describe(const ScriptEvent& e) {
  return std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.key.character) + "," +
         std::to_string(e.key.scan) + "," + std::to_string(e.dx) + "," + std::to_string(e.dy) +
         "," + std::to_string(e.steps) + "," + std::to_string(static_cast<int>(e.button)) + "," +
         std::to_string(e.milliseconds);
}

struct Outcome {
  std::vector<std::string> events;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome Whole(std::string_view script, ScriptLines lines) {
  Outcome outcome;
  const auto events = hosts::ParseKeyScript(script, outcome.error, lines);
  if (events) {
    for (const ScriptEvent& e : *events) outcome.events.push_back(Describe(e));
  }
  return outcome;
}

// The script cut at the given places, taken piece by piece.
Outcome InPieces(std::string_view script, ScriptLines lines, const std::vector<std::size_t>& cuts) {
  KeyScriptParser parser(lines);
  std::vector<ScriptEvent> events;
  std::size_t from = 0;
  bool good = true;
  for (const std::size_t cut : cuts) {
    good = good && parser.Take(script.substr(from, cut - from), &events);
    from = cut;
  }
  good = good && parser.Take(script.substr(from), &events) && parser.Finish();
  Outcome outcome;
  if (good) {
    for (const ScriptEvent& e : events) outcome.events.push_back(Describe(e));
  } else {
    outcome.error = parser.Error();
  }
  return outcome;
}

const char* const Scripts[] = {
    "gQ{Enter}{F1}{Ctrl+F10}{alt+x}{{}",
    "■é{Char 254}{Ext 133}{MouseRight 3}{Click}{Wait 250}",
    "{Space}\ngd\r\n{Esc}v\n",
    "{Entr}",
    "{Enter",
    "{",
    "a{Wait\n5}b",
    "x\xe0\x80\xaf",
    "ab\xc3",
    "{F\xff"
    "1}",
    "€",
    "a\x01",
    // Two faults: a bad byte anywhere is the one told, as the whole script
    // is checked for those first.
    "{Entr}\xff",
    "€{Wait\n5}\x01",
    "{Entr}{Hyper+A}",
};

TEST(KeyScriptInPieces, AnySplitReadsAsTheWholeScript) {
  for (const char* script : Scripts) {
    const std::string_view text(script);
    for (const ScriptLines lines : {ScriptLines::None, ScriptLines::Apart}) {
      SCOPED_TRACE(script);
      const Outcome whole = Whole(text, lines);
      std::vector<std::size_t> bytes;
      for (std::size_t cut = 1; cut < text.size(); ++cut) {
        EXPECT_EQ(InPieces(text, lines, {cut}), whole) << "cut at " << cut;
        bytes.push_back(cut);
      }
      EXPECT_EQ(InPieces(text, lines, bytes), whole) << "a byte at a time";
    }
  }
}

TEST(KeyScriptInPieces, ABadByteIsToldOverAnEarlierFault) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"{Entr}\xff", "key script: not valid UTF-8 at byte 7"},
      {"€{Wait\n5}\x01",
       "key script: a control character at byte 12 (write keys such as {Enter} by name)"},
      {"{Entr}{Hyper+A}", "key script: unknown key name {Entr}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(InPieces(c.script, ScriptLines::Apart, {}).error, c.error);
  }
}

// A bad byte ends the reading with the piece it is in; any other fault lets
// it go on, for a bad byte after it would be the one to tell.
TEST(KeyScriptInPieces, ABadByteEndsTheReadingAtOnce) {
  KeyScriptParser zeros(ScriptLines::Apart);
  EXPECT_FALSE(zeros.Take(std::string(65536, '\0')));
  EXPECT_EQ(zeros.Error(),
            "key script: a control character at byte 1 (write keys such as {Enter} by name)");
  EXPECT_FALSE(zeros.Take("more"));

  KeyScriptParser unknown(ScriptLines::Apart);
  EXPECT_TRUE(unknown.Take("{Entr}"));
  EXPECT_FALSE(unknown.GoodSoFar());
  EXPECT_TRUE(unknown.Take("abc"));
  EXPECT_FALSE(unknown.Finish());
  EXPECT_EQ(unknown.Error(), "key script: unknown key name {Entr}");
}

class LongScriptHostTest : public testing_support::MachineTest {};

// The host parses the text as it goes, piece by piece: keys across the
// pieces' edges, characters of two bytes cut by them, events fed between
// scripts, all come in the order fed.
TEST_F(LongScriptHostTest, DeliversALongScriptInOrder) {
  // The first piece ends inside the é.
  std::string long_script = std::string(4095, 'z') + "é";
  std::string expected = std::string(4095, 'z') + '\x82';
  for (int i = 0; long_script.size() < 20'000; ++i) {
    long_script += i % 3 == 0 ? "é" : i % 3 == 1 ? "{Enter}" : "z";
    expected += i % 3 == 0 ? '\x82' : i % 3 == 1 ? '\r' : 'z';
  }
  std::string error;
  ASSERT_TRUE(host.FeedScript("ab", error));
  host.Feed(*hosts::ParseKeyScript("c", error));
  ASSERT_TRUE(host.FeedScript(long_script, error));
  host.Feed(*hosts::ParseKeyScript("d", error));
  ASSERT_TRUE(host.FeedScript("\n\ne\n", error, ScriptLines::Apart));
  expected = "abc" + expected + "de";
  std::string read;
  while (read.size() < expected.size()) read += static_cast<char>(platform::ReadKey());
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(host.ScriptUsedUp());
}

// Only line breaks left to parse: the script is used up.
TEST_F(LongScriptHostTest, ALeftoverOfLineBreaksIsNoScript) {
  std::string error;
  ASSERT_TRUE(host.FeedScript("x" + std::string(5000, '\n'), error, ScriptLines::Apart));
  EXPECT_FALSE(host.ScriptUsedUp());
  EXPECT_EQ(platform::ReadKey(), 'x');
  EXPECT_TRUE(host.ScriptUsedUp());
}

}  // namespace
