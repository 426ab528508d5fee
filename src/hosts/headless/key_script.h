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
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace hosts {

struct ScriptEvent {
  enum class Kind : uint8_t { Key, Motion, Press, Release, Click, Wait };
  Kind kind = Kind::Key;
  platform::KeyStroke key{};  // Key
  int dx = 0, dy = 0;         // Motion, in driver units, a step
  uint32_t steps = 1;         // Motion: steps, each delivered on its own
  platform::MouseButton button = platform::MouseButton::Left;  // Press, Release, Click
  uint32_t milliseconds = 0;                                   // Wait
};

// Whether line breaks may stand between keys: a script in a file is written
// over lines, and its line breaks are not keys ({Enter} is).
enum class ScriptLines : uint8_t { None, Apart };

// The events a script stands for, or nullopt with error set to one line that
// names what could not be read.
std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view script, std::string& error,
                                                       ScriptLines lines = ScriptLines::None);

// A script taken in pieces, as it is read from a file, in any split: its
// events come out as each piece is taken, and the first byte that is not
// valid UTF-8 or is a control character stops it there and then. Any other
// fault (an unknown name, say) is the error only when no such byte follows
// it, as the whole script is checked for them first; so the error is what
// ParseKeyScript gives for the whole.
class KeyScriptParser {
 public:
  explicit KeyScriptParser(ScriptLines lines = ScriptLines::None)
      : breaks_allowed_(lines == ScriptLines::Apart) {}

  // The next piece; its events go onto events when given. False once a bad
  // byte is met, with Error() the line that names it.
  bool Take(std::string_view piece, std::vector<ScriptEvent>* events = nullptr);
  // The end of the script: false, with Error(), when it is not a good one.
  bool Finish();
  const std::string& Error() const { return error_; }
  // Whether all taken so far could begin a good script.
  bool GoodSoFar() const { return !bad_byte_ && fault_.empty(); }

 private:
  bool Check(std::optional<char32_t> character, std::size_t at);
  void Parse(char32_t character, std::string_view bytes, std::size_t at,
             std::vector<ScriptEvent>* events);
  void EndName(std::vector<ScriptEvent>* events);

  enum class State : uint8_t { Keys, Brace, Name };
  bool breaks_allowed_;
  State state_ = State::Keys;
  std::size_t taken_ = 0;       // bytes taken before partial_
  std::string partial_;         // a character cut by the end of the last piece
  std::string name_;            // between braces so far
  std::size_t name_break_ = 0;  // the byte of the first line break in it, 0 for none
  std::string fault_;           // the first fault that is not a bad byte
  std::string error_;
  bool bad_byte_ = false;
};

// A script read whole and found good, kept as its text: the host parses it
// into events only as it delivers them, so that a long script costs about
// its own size and no more.
class KeyScript {
 public:
  const std::string& Text() const { return text_; }
  std::string TakeText() && { return std::move(text_); }
  ScriptLines Lines() const { return lines_; }

 private:
  friend class KeyScriptReader;
  KeyScript(std::string text, ScriptLines lines) : text_(std::move(text)), lines_(lines) {}
  std::string text_;
  ScriptLines lines_;
};

// Reads a script in pieces, each checked as it comes, and keeps its text.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(ScriptLines lines = ScriptLines::None) : parser_(lines), lines_(lines) {}
  // False once the script is known to be bad: there is no need to read on.
  bool Take(std::string_view piece);
  // The script, or nullopt with Error().
  std::optional<KeyScript> Finish();
  const std::string& Error() const { return parser_.Error(); }

 private:
  KeyScriptParser parser_;
  ScriptLines lines_;
  std::string text_;
};

}  // namespace hosts
