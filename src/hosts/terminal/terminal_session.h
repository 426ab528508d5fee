// The terminal while the program has it: ncurses in raw mode on the alternate
// screen, mouse reporting with any-motion tracking, our own signal handlers;
// and the way back, on every way out. A normal end, a HostExit and a
// start-up failure come back through Close (or the destructor); a signal
// that asks us to stop is turned into a HostExit at the next poll (a second
// one while the first is still waiting restores the terminal and ends the
// process at once); a crash restores from the signal handler with
// async-signal-safe writes and then lets the signal take its course.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "hosts/common/front_end.h"
#include "hosts/terminal/terminal_resize.h"

namespace hosts {

class TerminalSession {
 public:
  struct Opened {
    std::unique_ptr<TerminalSession> session;  // null when it could not be opened
    FrontEndFailure failure = FrontEndFailure::None;
    std::string error;
  };
  // extra_restore: bytes that undo something of ours the terminal keeps
  // (a kitty image), sent on every way out before the terminal's own reset.
  static Opened Open(std::string_view extra_restore);

  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back as it was. Safe to call again.
  void Close();
  bool IsOpen() const { return open_; }

  // Reads what the terminal has sent, without waiting. False when the
  // terminal has gone (hung up).
  bool ReadInput(std::string& into);
  // Waits until input or a signal may be there, or the timeout (ms) passes.
  void Wait(int timeout_ms);

  // The signal that asked us to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT), or 0.
  static int PendingStopSignal();
  // Whether the terminal was resized since the last call.
  static bool TakeResize();

  TerminalSize Size() const;
  // Tells ncurses the new size (after TakeResize).
  void Resize(const TerminalSize& size);

  // Bytes straight to the terminal, past ncurses (whose output must have
  // been flushed).
  void Write(std::string_view bytes);

  bool Utf8() const { return utf8_; }

 private:
  TerminalSession() = default;
  // Why the terminal cannot be ours (failure None when it can).
  static Opened Refusal();
  // A UTF-8 locale for ncursesw's characters, the user's kept to restore.
  void TakeUtf8Locale();
  // The terminal's settings saved, our signal handlers in, ncurses started
  // in its raw modes; everything it did undone when it fails.
  Opened TakeTerminal();
  // What gives the terminal back on every way out, then mouse reporting on.
  void ArmRestore(std::string_view extra_restore);

  bool open_ = false;
  bool utf8_ = false;
  std::string mouse_off_;
  std::string extra_restore_;
  std::string saved_locale_;
  termios saved_termios_{};
};

}  // namespace hosts
