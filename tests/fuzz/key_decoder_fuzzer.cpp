// Throws arbitrary bytes at the terminal's decoder as a terminal would send
// them, in pieces of any size, and checks what the terminal host relies on:
// every piece is used up but for the start of a sequence still arriving, and
// what is left is used up once no more comes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/broken.h"
#include "hosts/terminal/key_decoder.h"

using fuzzing::Broken;

namespace {

void Check(const hosts::DecodedInput& decoded) {
  for (const hosts::TerminalInput& input : decoded.inputs) {
    if (input.kind == hosts::TerminalInput::Kind::Key && input.key.character == 0 &&
        input.key.scan == 0) {
      Broken("a key of no code");
    }
  }
}

}  // namespace

// The first byte of each piece gives the length of the rest of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string pending;
  std::size_t i = 0;
  while (i < size) {
    const std::size_t length = std::min<std::size_t>(data[i] % 32, size - i - 1);
    ++i;
    pending.append(reinterpret_cast<const char*>(data + i), length);
    i += length;
    const hosts::DecodedInput decoded = hosts::DecodeTerminalInput(pending, false);
    if (decoded.consumed > pending.size()) Broken("more used up than there was");
    Check(decoded);
    pending.erase(0, decoded.consumed);
    if (!pending.empty() && pending[0] != '\x1b' && static_cast<unsigned char>(pending[0]) < 0xC0) {
      Broken("a piece left over that starts no sequence");
    }
  }
  const hosts::DecodedInput rest = hosts::DecodeTerminalInput(pending, true);
  if (rest.consumed != pending.size()) Broken("bytes left over when no more came");
  Check(rest);
  return 0;
}
