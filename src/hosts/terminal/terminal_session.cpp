#include "hosts/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace hosts {
namespace {

// Everything the signal handlers touch: written before they are installed,
// read by them with nothing but async-signal-safe calls.
constexpr std::size_t RestoreCapacity = 1024;
char restore_bytes[RestoreCapacity];
std::size_t restore_length = 0;
termios saved_termios{};
int saved_stderr = -1;
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t active = 0;
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t resized = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
struct sigaction previous_stop[std::size(StopSignals)];
struct sigaction previous_crash[std::size(CrashSignals)];
struct sigaction previous_winch;

SCREEN* screen = nullptr;

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The terminal back as it was, from anywhere: a signal handler, exit().
void RestoreRaw() {
  if (active == 0) return;
  active = 0;
  WriteAll(STDOUT_FILENO, restore_bytes, restore_length);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
  if (saved_stderr >= 0) ::dup2(saved_stderr, STDERR_FILENO);
}

void Wake() {
  if (wake_pipe[1] < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnStopSignal(int signal) {
  if (stop_signal != 0) {
    // The first one has not been taken up: the program is not polling, so
    // end it here rather than leave the user without a way out.
    RestoreRaw();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  stop_signal = signal;
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

void OnCrash(int signal, siginfo_t* info, void*) {
  RestoreRaw();
  for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
    if (CrashSignals[i] == signal) ::sigaction(signal, &previous_crash[i], nullptr);
  }
  // A fault happens again when the handler returns, now to the previous
  // handler (the default, or a sanitizer's); a signal that was sent must be
  // sent again.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void AtExit() { RestoreRaw(); }

void InstallHandlers() {
  struct sigaction stop{};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &stop, &previous_stop[i]);

  struct sigaction winch{};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, &previous_winch);

  struct sigaction crash{};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(CrashSignals); ++i) ::sigaction(CrashSignals[i], &crash, &previous_crash[i]);
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &previous_stop[i], nullptr);
  ::sigaction(SIGWINCH, &previous_winch, nullptr);
  for (std::size_t i = 0; i < std::size(CrashSignals); ++i) ::sigaction(CrashSignals[i], &previous_crash[i], nullptr);
}

// A terminfo string capability, or empty; padding ($<5>) taken out, since
// we send these bytes ourselves.
std::string Capability(const char* name) {
  char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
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
      off = "\x1b[?1006l" + off;
    }
  }
  on += "\x1b[?1003h";
  off = "\x1b[?1003l" + off;
}

bool CodesetIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

TerminalSession::Opened TerminalSession::Open(std::string_view extra_restore) {
  Opened result;
  if (active != 0 || screen != nullptr) {
    result.failure = FrontEndFailure::Failed;
    result.error = "the terminal is already in use by this program";
    return result;
  }
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    result.failure = FrontEndFailure::Unavailable;
    result.error = "the terminal front end needs a terminal on standard input and output";
    return result;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    result.failure = FrontEndFailure::Unavailable;
    result.error = "the terminal front end needs TERM to name a terminal that can move its cursor";
    return result;
  }

  std::unique_ptr<TerminalSession> session(new TerminalSession);
  // ncursesw writes characters in the locale's encoding: keep the user's if
  // it is UTF-8, else try the C library's UTF-8 locale, since nearly every
  // terminal today takes UTF-8 whatever the locale says.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  session->saved_locale_ = locale != nullptr ? locale : "C";
  std::setlocale(LC_CTYPE, "");
  if (!CodesetIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  session->utf8_ = CodesetIsUtf8();

  if (::tcgetattr(STDIN_FILENO, &saved_termios) != 0) {
    std::setlocale(LC_CTYPE, session->saved_locale_.c_str());
    result.failure = FrontEndFailure::Unavailable;
    result.error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return result;
  }
  if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::setlocale(LC_CTYPE, session->saved_locale_.c_str());
    result.failure = FrontEndFailure::Failed;
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  stop_signal = 0;
  resized = 0;
  // Ours first, so ncurses leaves SIGINT, SIGTERM and SIGWINCH to us.
  InstallHandlers();

  screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveHandlers();
    ::close(wake_pipe[0]);
    ::close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    std::setlocale(LC_CTYPE, session->saved_locale_.c_str());
    result.failure = FrontEndFailure::Unavailable;
    result.error = std::string("the terminal type \"") + term + "\" is not known to terminfo";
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

  std::string mouse_on;
  MouseSequences(mouse_on, session->mouse_off_);
  session->extra_restore_ = extra_restore;
  const std::string restore = session->mouse_off_ + session->extra_restore_ + Capability("sgr0") +
                              Capability("cnorm") + Capability("rmcup");
  restore_length = std::min(restore.size(), RestoreCapacity);
  std::memcpy(restore_bytes, restore.data(), restore_length);

  // Whatever is written to standard error while we own the screen (the
  // sound library's complaints, say) would scribble over it.
  if (::isatty(STDERR_FILENO) != 0) {
    saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }

  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(AtExit) == 0;
  active = 1;
  session->open_ = true;
  session->Write(mouse_on);
  result.session = std::move(session);
  return result;
}

TerminalSession::~TerminalSession() { Close(); }

void TerminalSession::Close() {
  if (!open_) return;
  open_ = false;
  Write(mouse_off_ + extra_restore_);
  ::curs_set(1);
  ::endwin();
  ::delscreen(screen);
  screen = nullptr;
  active = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
  if (saved_stderr >= 0) {
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
    saved_stderr = -1;
  }
  RemoveHandlers();
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
  std::setlocale(LC_CTYPE, saved_locale_.c_str());
}

bool TerminalSession::ReadInput(std::string& into) {
  char buffer[4096];
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    if ((p.revents & POLLIN) == 0) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof(buffer)) return true;
  }
}

void TerminalSession::Wait(int timeout_ms) {
  pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  ::poll(p, 2, timeout_ms);
  char drain[64];
  while (::read(wake_pipe[0], drain, sizeof(drain)) > 0) {
  }
}

int TerminalSession::PendingStopSignal() { return stop_signal; }

bool TerminalSession::TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

TerminalSize TerminalSession::Size() const {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    return {COLS, LINES, 0, 0};
  }
  return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

void TerminalSession::Resize(const TerminalSize& size) { ::resizeterm(size.rows, size.columns); }

void TerminalSession::Write(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

}  // namespace hosts
