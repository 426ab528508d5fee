// The names of the values of the program's own options: the front end, the
// terminal's look, the pace, the machine (render's are with its settings).
#pragma once

#include <cstdint>

#include "app/run_program.h"
#include "app/syntax/value_names.h"
#include "hosts/common/front_end.h"
#include "platform/machine.h"

namespace app {

inline constexpr NameTable<FrontEnd, 4> FrontEndNames{{
    {"auto", FrontEnd::Auto},
    {"window", FrontEnd::Window},
    {"terminal", FrontEnd::Terminal},
    {"headless", FrontEnd::Headless},
}};

inline constexpr NameTable<hosts::TerminalCharset, 2> CharsetNames{{
    {"unicode", hosts::TerminalCharset::Unicode},
    {"ascii", hosts::TerminalCharset::Ascii},
}};

inline constexpr NameTable<hosts::TerminalGraphics, 4> GraphicsNames{{
    {"auto", hosts::TerminalGraphics::Auto},
    {"symbols", hosts::TerminalGraphics::Symbols},
    {"sixel", hosts::TerminalGraphics::Sixel},
    {"kitty", hosts::TerminalGraphics::Kitty},
}};

inline constexpr NameTable<hosts::Pace, 2> PaceNames{{
    {"pc", hosts::Pace::Pc},
    {"instant", hosts::Pace::Instant},
}};

inline constexpr NameTable<platform::Adapter, 2> AdapterNames{{
    {"vga", platform::Adapter::Vga},
    {"cga", platform::Adapter::Cga},
}};

// The run time's coprocessor kinds.
inline constexpr NameTable<uint8_t, 4> FpuNames{{
    {"none", 0},
    {"8087", 1},
    {"287", 2},
    {"387", 3},
}};

}  // namespace app
