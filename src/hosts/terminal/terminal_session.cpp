/*
 * Takes the terminal over in stages and gives it back in one place. Open checks that the terminal
 * can be used, switches the locale, installs the signal handlers, starts ncurses and lastly arms
 * the restore, after which the session counts as open. From then on ReadInput and Wait go to the
 * descriptors directly, and Write goes past ncurses. The ncurses screen is shared by the whole
 * file, which limits the process to one session at a time.
 */
#include "hosts/terminal/terminal_session.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "hosts/common/stop_signals.h"
#include "hosts/terminal/standard_error.h"
#include "hosts/terminal/terminal_signals.h"
#include "output/files.h"

namespace hosts {
namespace {

// Non-null from a successful newterm until Close, and what Refusal goes by to turn down a second
// session.
SCREEN* screen = nullptr;

// A terminfo string capability, or empty; padding ($<5>) taken out, since
// we send these bytes ourselves.
std::string Capability(const char* name) {
  char* value = ::tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    // "\x1b[m$<2>" comes out as "\x1b[m". A "$<" with no ">" after it is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Mouse reporting as the terminal's terminfo describes it (XM, or the X10
// encoding of plain xterm-like terminals, SGR when kmous says so), with
// any-motion tracking on top, which no terminfo entry asks for.
void MouseSequences(std::string& on, std::string& off) {
  char* xm = ::tigetstr("XM");
  if (xm != nullptr && xm != reinterpret_cast<char*>(-1)) {
    on = ::tiparm(xm, 1);
    off = ::tiparm(xm, 0);
  } else {
    on = "\x1b[?1000h";
    off = "\x1b[?1000l";
    if (Capability("kmous") == "\x1b[<") {
      on += "\x1b[?1006h";
      // Each mode's off sequence goes in front, so modes are left in reverse order: 1000, 1006,
      // 1003 going on, then 1003, 1006, 1000 going off.
      off = "\x1b[?1006l" + off;
    }
  }
  on += "\x1b[?1003h";
  off = "\x1b[?1003l" + off;
}

bool CodesetIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

TerminalSession::Opened TerminalSession::Open(std::string_view extra_restore) {
  if (Opened refused = Refusal(); refused.failure != FrontEndFailure::None) return refused;
  std::unique_ptr<TerminalSession> session(new TerminalSession);
  session->TakeUtf8Locale();
  Opened result = session->TakeTerminal();
  if (result.failure != FrontEndFailure::None) {
    // The session never became open, so its destructor's Close returns at once and the locale has
    // to be put back here.
    std::setlocale(LC_CTYPE, session->saved_locale_.c_str());
    return result;
  }
  session->ArmRestore(extra_restore);
  result.session = std::move(session);
  return result;
}

TerminalSession::Opened TerminalSession::Refusal() {
  Opened result;
  if (screen != nullptr) {
    result.failure = FrontEndFailure::Failed;
    result.error = "the terminal is already in use by this program";
  } else if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    result.failure = FrontEndFailure::Unavailable;
    result.error = "the terminal front end needs a terminal on standard input and output";
  } else if (const char* term = std::getenv("TERM");
             term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    result.failure = FrontEndFailure::Unavailable;
    result.error = "the terminal front end needs TERM to name a terminal that can move its cursor";
  }
  return result;
}

void TerminalSession::TakeUtf8Locale() {
  // ncursesw writes characters in the locale's encoding: keep the user's if
  // it is UTF-8, else try the C library's UTF-8 locale, since nearly every
  // terminal today takes UTF-8 whatever the locale says.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  // Kept as a copy, because later setlocale calls may overwrite the string returned.
  saved_locale_ = locale != nullptr ? locale : "C";
  std::setlocale(LC_CTYPE, "");
  if (!CodesetIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8_ = CodesetIsUtf8();
}

TerminalSession::Opened TerminalSession::TakeTerminal() {
  Opened result;
  if (::tcgetattr(STDIN_FILENO, &saved_termios_) != 0) {
    result.failure = FrontEndFailure::Unavailable;
    result.error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return result;
  }
  // Ours first, so ncurses leaves SIGINT, SIGTERM and SIGWINCH to us.
  if (!CatchTerminalSignals()) {
    result.failure = FrontEndFailure::Failed;
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  CatchResize();

  // Unlike initscr, which ends the process when it fails, newterm returns null, and the handlers
  // can be taken out again.
  screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    ReleaseResize();
    ReleaseTerminalSignals();
    result.failure = FrontEndFailure::Unavailable;
    result.error =
        std::string("the terminal type \"") + std::getenv("TERM") + "\" is not known to terminfo";
    return result;
  }
  ::set_term(screen);
  ::raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q reach us as keys
  ::noecho();
  ::nonl();
  ::meta(stdscr, TRUE);
  ::keypad(stdscr, FALSE);  // escape sequences are ours to decode
  ::intrflush(stdscr, FALSE);
  ::curs_set(0);
  return result;
}

void TerminalSession::ArmRestore(std::string_view extra_restore) {
  std::string mouse_on;
  MouseSequences(mouse_on, mouse_off_);
  extra_restore_ = extra_restore;
  // Built now because a signal handler cannot safely look up terminfo or allocate memory.
  const std::string restore =
      mouse_off_ + extra_restore_ + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  RecordTerminalRestore(restore, saved_termios_);
  SetStandardErrorAside();
  ArmTerminalRestore();
  open_ = true;
  // Sent only once the restore is armed, so that a crash from here on also turns mouse reporting
  // off.
  Write(mouse_on);
}

TerminalSession::~TerminalSession() { Close(); }

void TerminalSession::Close() {
  if (!open_) return;
  // Cleared first, so the destructor does nothing after an earlier Close.
  open_ = false;
  // Goes out while the alternate screen is still up, before endwin leaves it.
  Write(mouse_off_ + extra_restore_);
  ::curs_set(1);
  ::endwin();
  ::delscreen(screen);
  screen = nullptr;
  // Disarmed only after endwin, so a crash during the ncurses teardown still restores the
  // terminal.
  DisarmTerminalRestore();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios_);
  PutStandardErrorBack();
  ReleaseResize();
  ReleaseTerminalSignals();
  std::setlocale(LC_CTYPE, saved_locale_.c_str());
}

bool TerminalSession::ReadInput(std::string& into) {
  char buffer[4096];
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    // Input is looked at before a hang-up: when both are flagged, the waiting bytes are read
    // first.
    if ((p.revents & POLLIN) == 0) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    // A short read means the input is drained. With 5000 bytes waiting, the first read fills the
    // buffer with 4096 and the loop goes round for the other 904.
    if (static_cast<std::size_t>(n) < sizeof(buffer)) return true;
  }
}

void TerminalSession::Wait(int timeout_ms) {
  // The pipe closes a gap: a signal that lands just before poll starts leaves it readable, so poll
  // returns at once instead of sleeping through the timeout.
  pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {WakePipe(), POLLIN, 0}};
  ::poll(p, 2, timeout_ms);
  // Emptied after each wait, otherwise an old wake-up would end the next one immediately. Which
  // event came is not reported; the caller polls for input and signals itself.
  DrainWakePipe();
}

int TerminalSession::PendingStopSignal() { return hosts::PendingStopSignal(); }

bool TerminalSession::TakeResize() { return hosts::TakeResize(); }

TerminalSize TerminalSession::Size() const {
  if (const std::optional<TerminalSize> size = QueryTerminalSize()) return *size;
  // Falls back on the size ncurses holds, with zeros for the pixels since those are unknown.
  return {COLS, LINES, 0, 0};
}

void TerminalSession::Resize(const TerminalSize& size) { ::resizeterm(size.rows, size.columns); }

void TerminalSession::Write(std::string_view bytes) { output::WriteAll(STDOUT_FILENO, bytes); }

}  // namespace hosts
