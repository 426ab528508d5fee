// Code page 437, the PC's character set, and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace output {

// The character each code shows: the symbols for 1..31 and 127 as the PC
// draws them (☺ ♥ ♪ … ⌂), and a blank for code 0.
char32_t Cp437ToUnicode(uint8_t code);

// The code that shows this character, if code page 437 has it. A blank maps
// to 32, never to 0 or 255.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

// Decodes one UTF-8 character from text at position i and moves i past it;
// nullopt (and i past the bad byte) on a malformed sequence.
std::optional<char32_t> NextUtf8(const std::string& text, std::size_t& i);

}  // namespace output
