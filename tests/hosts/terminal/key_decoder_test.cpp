/*
 * Feeds DecodeTerminalInput with bytes such as terminals send and checks the keys, interrupts and
 * pointer reports it gives back. The table tests pass through Check, which has Decode run the
 * decoder and turn each result into a short text with Describe; whole lists are compared, so order
 * and number count as well. Decode also requires every byte to be used up. The tests of cut-off
 * sequences and of random bytes call the decoder directly, because they look at how much it
 * consumes while more input may still come.
 */
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using hosts::DecodeTerminalInput;
using hosts::PointerReport;
using hosts::TerminalInput;

// Each input as a word or two, so that a table of cases reads as what a PC
// gets: "0,72" is the pair (0, 72) (Up), "int" Ctrl+C, "ptr 9,4 left-down"
// a pointer report at column 9, row 4 (0-based).
std::string Describe(const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::Key:
      return std::to_string(input.key.character) + "," + std::to_string(input.key.scan);
    case TerminalInput::Kind::Interrupt: return "int";
    case TerminalInput::Kind::Pointer: {
      // Indexed by the numeric value of PointerReport::Change, so the texts must stand in the
      // order of its enumerators, with one for each of them.
      static const char* const changes[] = {"move",       "left-down", "left-up",
                                            "right-down", "right-up",  "any-up"};
      return "ptr " + std::to_string(input.pointer.column) + "," +
             std::to_string(input.pointer.row) + " " +
             changes[static_cast<int>(input.pointer.change)];
    }
  }
  // Reached only by a kind without a case above; no table expects "?", so such an input fails its
  // comparison.
  return "?";
}

// With final set the decoder is told that nothing more comes, so it may leave nothing over. That
// check gives an empty result its meaning: the bytes were swallowed, not kept waiting. It is an
// EXPECT, so the caller still gets the list to compare.
std::vector<std::string> Decode(const std::string& bytes, bool final = true) {
  std::vector<std::string> out;
  const auto decoded = DecodeTerminalInput(bytes, final);
  for (const TerminalInput& input : decoded.inputs) out.push_back(Describe(input));
  EXPECT_EQ(decoded.consumed, bytes.size())
      << "not all of it decoded: " << testing::PrintToString(bytes);
  return out;
}

// The bytes are a std::string because they may contain a zero byte, at which a plain literal would
// end: Ctrl+@ is built as std::string(1, '\0'). Besides pairs, the expected list also takes "int"
// and "ptr ..." texts; an empty list means input that is used up without result.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> pairs;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.pairs) << c.what << ": " << testing::PrintToString(c.bytes);
}

// The scan code belongs to the key and the character to what was typed with it: a, A and Ctrl+A
// are 97, 65 and 1, all with scan code 30. Characters outside ASCII arrive as UTF-8 and leave as
// one code page 437 byte with scan code 0; one without such a byte gives no input, though its
// bytes are consumed.
TEST(KeyDecoder, TypedCharactersAndControlKeys) {
  Check({
      {"letter", "a", {"97,30"}},
      {"capital", "A", {"65,30"}},
      {"digit", "7", {"55,8"}},
      {"space", " ", {"32,57"}},
      {"punctuation", "/", {"47,53"}},
      {"Enter sends CR", "\r", {"13,28"}},
      {"Ctrl+Enter sends LF", "\n", {"10,28"}},
      {"Tab", "\t", {"9,15"}},
      {"Backspace as DEL", "\x7f", {"8,14"}},
      {"Backspace as BS", "\b", {"8,14"}},
      {"Ctrl+A", "\x01", {"1,30"}},
      {"Ctrl+Z", "\x1a", {"26,44"}},
      {"Ctrl+@", std::string(1, '\0'), {"0,3"}},
      {"Ctrl+]", "\x1d", {"29,27"}},
      {"several at once", "ab\x1b[Ac", {"97,30", "98,48", "0,72", "99,46"}},
      {"e acute as code page 437", "\xc3\xa9", {"130,0"}},
      {"light shade", "\xe2\x96\x91", {"176,0"}},
      {"a character code page 437 lacks", "\xe2\x82\xac", {}},
  });
}

// Character 0 marks a key that types nothing, told apart by its scan code alone. Neither side of
// the table runs evenly: F1 to F10 are 59 to 68 but F11 and F12 are 133 and 134, and the sequence
// numbers skip 16 and 22.
TEST(KeyDecoder, CursorBlockAndFunctionKeys) {
  Check({
      {"Up", "\x1b[A", {"0,72"}},
      {"Down", "\x1b[B", {"0,80"}},
      {"Right", "\x1b[C", {"0,77"}},
      {"Left", "\x1b[D", {"0,75"}},
      {"Up, application mode", "\x1bOA", {"0,72"}},
      {"Home", "\x1b[H", {"0,71"}},
      {"End", "\x1b[F", {"0,79"}},
      {"Home, application mode", "\x1bOH", {"0,71"}},
      {"Home as 1~", "\x1b[1~", {"0,71"}},
      {"End as 4~", "\x1b[4~", {"0,79"}},
      {"rxvt Home", "\x1b[7~", {"0,71"}},
      {"rxvt End", "\x1b[8~", {"0,79"}},
      {"Insert", "\x1b[2~", {"0,82"}},
      {"Delete", "\x1b[3~", {"0,83"}},
      {"PgUp", "\x1b[5~", {"0,73"}},
      {"PgDn", "\x1b[6~", {"0,81"}},
      {"F1", "\x1bOP", {"0,59"}},
      {"F2", "\x1bOQ", {"0,60"}},
      {"F3", "\x1bOR", {"0,61"}},
      {"F4", "\x1bOS", {"0,62"}},
      {"F5", "\x1b[15~", {"0,63"}},
      {"F6", "\x1b[17~", {"0,64"}},
      {"F9", "\x1b[20~", {"0,67"}},
      {"F10", "\x1b[21~", {"0,68"}},
      {"F11", "\x1b[23~", {"0,133"}},
      {"F12", "\x1b[24~", {"0,134"}},
      {"rxvt F1", "\x1b[11~", {"0,59"}},
      {"rxvt F4", "\x1b[14~", {"0,62"}},
      {"Linux console F1", "\x1b[[A", {"0,59"}},
      {"Linux console F5", "\x1b[[E", {"0,63"}},
      {"keypad Enter", "\x1bOM", {"13,28"}},
      {"keypad 5 gives nothing", "\x1b[E", {}},
  });
}

TEST(KeyDecoder, ModifiedKeysGiveTheExtendedScanCodes) {
  // The modifier parameter is 1 plus a bit mask of Shift 1, Alt 2, Ctrl 4 and Meta 8, so 5 is Ctrl
  // and 9 is Meta. For F1 to F10 the scan codes start at 84 with Shift, 94 with Ctrl and 104 with
  // Alt: Ctrl+F10 is 94 + 9 = 103. The literal for Alt+1 is split because a hex escape would take
  // the 1 as another of its digits.
  Check({
      {"Shift+F1", "\x1b[1;2P", {"0,84"}},
      {"Shift+F1, old xterm", "\x1bO2P", {"0,84"}},
      {"Ctrl+F1", "\x1b[1;5P", {"0,94"}},
      {"Alt+F1", "\x1b[1;3P", {"0,104"}},
      {"Alt+F4", "\x1b[1;3S", {"0,107"}},
      {"Ctrl+F10", "\x1b[21;5~", {"0,103"}},
      {"Alt+F12", "\x1b[24;3~", {"0,140"}},
      {"Shift+F12", "\x1b[24;2~", {"0,136"}},
      {"Ctrl+Left", "\x1b[1;5D", {"0,115"}},
      {"Ctrl+Right", "\x1b[1;5C", {"0,116"}},
      {"Alt+Up", "\x1b[1;3A", {"0,152"}},
      {"Meta counts as Alt", "\x1b[1;9A", {"0,152"}},
      {"Shift+Up is Up", "\x1b[1;2A", {"0,72"}},
      {"Ctrl+Home", "\x1b[1;5H", {"0,119"}},
      {"Ctrl+PgUp", "\x1b[5;5~", {"0,132"}},
      {"Ctrl+Delete", "\x1b[3;5~", {"0,147"}},
      {"Alt+Delete", "\x1b[3;3~", {"0,163"}},
      {"Shift+Tab", "\x1b[Z", {"0,15"}},
      {"Linux Shift+F3 as F13", "\x1b[25~", {"0,86"}},
      {"Linux Shift+F10 as F20", "\x1b[34~", {"0,93"}},
      {"rxvt Shift+Insert", "\x1b[2$", {"0,82"}},
      {"rxvt Ctrl+F1", "\x1b[11^", {"0,94"}},
      {"rxvt Shift+Up", "\x1b[a", {"0,72"}},
      {"rxvt Ctrl+Left", "\x1bOd", {"0,115"}},
      {"rxvt Alt+Up", "\x1b\x1b[A", {"0,152"}},
      {"Alt+x", "\x1bx", {"0,45"}},
      {"Alt+Shift+x", "\x1bX", {"0,45"}},
      {"Alt+1",
       "\x1b"
       "1",
       {"0,120"}},
      {"Alt+Enter", "\x1b\r", {"0,28"}},
      {"Alt+Backspace", "\x1b\x7f", {"0,14"}},
      {"Alt+Esc is not Alt+anything: two Escs", "\x1b\x1b", {"27,1", "27,1"}},
      {"modifyOtherKeys Ctrl+a", "\x1b[27;5;97~", {"1,30"}},
      {"CSI u Ctrl+a", "\x1b[97;5u", {"1,30"}},
      {"CSI u Shift+a", "\x1b[97;2u", {"65,30"}},
      {"CSI u Esc", "\x1b[27u", {"27,1"}},
  });
}

// Ctrl+C must come out as an Interrupt, not as the pair of a control character. In the last case
// the unfinished sequence before it is dropped without a trace and must not take the interrupt
// with it.
TEST(KeyDecoder, CtrlCIsAnInterruptHoweverItComes) {
  Check({
      {"the control character", "\x03", {"int"}},
      {"CSI u", "\x1b[99;5u", {"int"}},
      {"modifyOtherKeys", "\x1b[27;5;99~", {"int"}},
      {"inside a broken sequence", "\x1b[1\x03", {"int"}},
  });
}

// Dropping a sequence must not cost the input next to it: the paste markers go but "hi" stays, and
// the letter that breaks off a UTF-8 character is still typed.
TEST(KeyDecoder, WhatMeansNothingToAPcIsSwallowed) {
  Check({
      {"focus in", "\x1b[I", {}},
      {"device attributes", "\x1b[?64;1;2c", {}},
      {"bracketed paste around text", "\x1b[200~hi\x1b[201~", {"104,35", "105,23"}},
      {"a cursor position report", "\x1b[24;80R", {}},
      {"a stray UTF-8 continuation byte",
       "\x80"
       "a",
       {"97,30"}},
      {"a byte that starts no UTF-8 character",
       "\xff"
       "ab",
       {"97,30", "98,48"}},
      {"a character broken off by another",
       "\xe2\x96"
       "a",
       {"97,30"}},
      {"an endless parameter list", "\x1b[" + std::string(100, '1'), {}},
  });
}

TEST(KeyDecoder, MouseReportsInBothEncodings) {
  // Both encodings count cells from 1, so 10;5 becomes 9,4. In the button number 32 marks motion,
  // 64 the wheel and 16 Ctrl; wheel and middle button keep only their position. X10 sends three
  // raw bytes after the M, each with 32 added: char(42) is column 10. Its button 3 is a release
  // that does not say of which button, hence any-up.
  Check({
      {"SGR left press", "\x1b[<0;10;5M", {"ptr 9,4 left-down"}},
      {"SGR left release", "\x1b[<0;10;5m", {"ptr 9,4 left-up"}},
      {"SGR right press", "\x1b[<2;1;1M", {"ptr 0,0 right-down"}},
      {"SGR right release", "\x1b[<2;80;25m", {"ptr 79,24 right-up"}},
      {"SGR motion, no button", "\x1b[<35;20;3M", {"ptr 19,2 move"}},
      {"SGR drag", "\x1b[<32;20;3M", {"ptr 19,2 move"}},
      {"SGR wheel", "\x1b[<64;5;5M", {"ptr 4,4 move"}},
      {"SGR middle button", "\x1b[<1;3;3M", {"ptr 2,2 move"}},
      {"SGR with Ctrl held", "\x1b[<16;3;3M", {"ptr 2,2 left-down"}},
      {"SGR far right", "\x1b[<35;300;100M", {"ptr 299,99 move"}},
      {"X10 left press",
       std::string("\x1b[M") + char(32) + char(42) + char(37),
       {"ptr 9,4 left-down"}},
      {"X10 release", std::string("\x1b[M") + char(35) + char(42) + char(42), {"ptr 9,9 any-up"}},
      {"X10 right press",
       std::string("\x1b[M") + char(34) + char(33) + char(33),
       {"ptr 0,0 right-down"}},
      {"X10 motion", std::string("\x1b[M") + char(67) + char(52) + char(38), {"ptr 19,5 move"}},
      {"X10 followed by a key",
       std::string("\x1b[M") + char(67) + char(52) + char(38) + "q",
       {"ptr 19,5 move", "113,16"}},
  });
}

TEST(KeyDecoder, ASequenceCutOffWaitsForTheRest) {
  // Each piece could still grow into something else: a lone Esc into an arrow key, two Escs into
  // rxvt's Alt+Up. Only the final flag settles which it is.
  const char* const pieces[] = {"\x1b",   "\x1b[",   "\x1b[1;5", "\x1bO",   "\x1b[<0;10",
                                "\x1b[M", "\x1b[M ", "\xe2\x96", "\x1b\x1b"};
  for (const char* piece : pieces) {
    const auto decoded = DecodeTerminalInput(piece, false);
    EXPECT_TRUE(decoded.inputs.empty()) << testing::PrintToString(piece);
    EXPECT_EQ(decoded.consumed, 0u) << testing::PrintToString(piece);
  }
  // What came before it is decoded; the piece stays.
  const auto decoded = DecodeTerminalInput("ab\x1b[1;", false);
  EXPECT_EQ(decoded.inputs.size(), 2u);
  EXPECT_EQ(decoded.consumed, 2u);
}

// The same kind of pieces with final set. Esc and one character read as Alt with that key; a
// longer piece falls apart into Esc and plain keys.
TEST(KeyDecoder, WhenNothingMoreComesThePieceIsTakenAsTyped) {
  Check({
      {"a lone Esc", "\x1b", {"27,1"}},
      {"Alt+[", "\x1b[", {"0,26"}},
      {"Alt+O", "\x1bO", {"0,24"}},
      {"Esc and the rest as typed", "\x1b[1;", {"27,1", "91,26", "49,2", "59,39"}},
      {"half a UTF-8 character", "\xe2\x96", {}},
  });
}

// Whatever arrives, in whatever pieces: what is decoded is used up, what is
// left begins a sequence, and once nothing more comes everything is used up.
TEST(KeyDecoder, AnyBytesInAnyPiecesAreTakenSafely) {
  // A fixed seed, and remainders instead of a library distribution, give the same bytes on every
  // platform, so a failure can be repeated.
  std::mt19937 random(7);
  // Three draws in four come from these bytes, which make up sequences; evenly spread bytes would
  // seldom form one.
  const std::string alphabet =
      std::string("\x1b[O;<0123456789ABCDHFPQRSZ~$^@umMa\x7f\r\x03") + "\xe2\x96\x91\xc3";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) {
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                 : alphabet[random() % alphabet.size()];
    }
    const auto partial = DecodeTerminalInput(bytes, false);
    // An ASSERT, since the index and the substr below need consumed to be within the string.
    ASSERT_LE(partial.consumed, bytes.size());
    if (partial.consumed < bytes.size()) {
      // The cast matters where char is signed: there 0xE2 would be negative and never reach 0xC0.
      EXPECT_TRUE(bytes[partial.consumed] == '\x1b' ||
                  static_cast<unsigned char>(bytes[partial.consumed]) >= 0xC0)
          << testing::PrintToString(bytes);
    }
    const auto rest = DecodeTerminalInput(bytes.substr(partial.consumed), true);
    EXPECT_EQ(rest.consumed, bytes.size() - partial.consumed) << testing::PrintToString(bytes);
  }
}

}  // namespace
