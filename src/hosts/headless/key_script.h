// Key scripts: what a user would type, as one string. Characters stand for
// themselves; names in braces stand for the rest:
//   {Enter} {Esc} {Space} {Tab} {Backspace} {F1}..{F12} {Left} {Right} {Up}
//   {Down} {Home} {End} {PgUp} {PgDn} {Ins} {Del}, with modifier prefixes such
//   as {Ctrl+F10}, {Alt+F4}, {Shift+Tab}, {Alt+x};
//   {Click} {RightClick}, and {LeftDown} {LeftUp} {RightDown} {RightUp} for
//   presses and releases on their own;
//   {MouseLeft N} {MouseRight N} {MouseUp N} {MouseDown N}: N cells of motion;
//   {Wait MS}: MS milliseconds pass with nothing typed;
//   {Char N}: the raw character code N (1..255); {Ext N}: an extended key with scan code N;
//   {{ for a literal brace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace hosts {

struct ScriptEvent {
  enum class Kind : uint8_t { Key, Motion, Press, Release, Click, Wait };
  Kind kind = Kind::Key;
  platform::KeyStroke key{};                                     // Key
  int dx = 0, dy = 0;                                            // Motion, in driver units, a step
  uint32_t steps = 1;                                            // Motion: steps, each delivered on its own
  platform::MouseButton button = platform::MouseButton::Left;    // Press, Release, Click
  uint32_t milliseconds = 0;                                     // Wait
};

// Whether line breaks may stand between keys: a script in a file is written
// over lines, and its line breaks are not keys ({Enter} is).
enum class ScriptLines : uint8_t { None, Apart };

// The events a script stands for, or nullopt with error set to one line that
// names what could not be read.
std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view script, std::string& error,
                                                       ScriptLines lines = ScriptLines::None);

}  // namespace hosts
