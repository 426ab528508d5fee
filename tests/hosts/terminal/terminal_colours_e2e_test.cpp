// The picture's colours inside tmux, as the client terminal outside it
// has them: direct colour where it has that, 256 colours where not.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "support/run_binary.h"
#include "terminal_in_tmux.h"
#include "tmux_pane.h"

namespace {

using terminal_testing::Contains;
using terminal_testing::ShowsThePicture;
using terminal_testing::Timeout;
using terminal_testing::TmuxPane;

// A tmux client on a pseudo-terminal of its own, TERM as given, with nothing
// behind it to answer tmux's questions: the features tmux gives it are those
// of its terminal description and the terminal-features option.
class PtyClient {
 public:
  PtyClient(const std::string& socket_path, const std::string& term) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", term.c_str(), 1);
      ::unsetenv("TMUX");
      ::execlp("tmux", "tmux", "-S", socket_path.c_str(), "attach", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    reader_ = std::thread([this] {
      char buffer[4096];
      while (::read(master_, buffer, sizeof buffer) > 0) {}
    });
  }
  ~PtyClient() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::thread reader_;
};

// tmux passes direct colour on to a client terminal that has it: then the
// picture is drawn in direct colour whatever TERM says inside tmux; for a
// client of 256 colours, in those.
TEST(TerminalColours, InsideTmuxThePictureTakesTheColoursOfTheClientTerminal) {
  struct Case {
    const char* what;
    bool rgb;
  };
  for (const Case c :
       {Case{"a client with direct colour", true}, Case{"a client of 256 colours", false}}) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string go = dir.File("go");
    TmuxPane inner(80, 25,
                   "while [ ! -e " + go + " ]; do sleep 0.02; done; exec " +
                       testing_support::OmbrithBinary() + " --ui terminal --mute");
    inner.Tmux({"set", "-g", "status", "off"});
    if (c.rgb) inner.Tmux({"set", "-as", "terminal-features", "xterm-256color:RGB"});
    PtyClient client(inner.Show("#{socket_path}"), "xterm-256color");
    ASSERT_TRUE(inner.WaitFor(
        [&](const std::string&) { return inner.Show("#{session_attached}") == "1"; }, Timeout));
    std::ofstream(go).put('\n');
    ASSERT_TRUE(inner.WaitForText("O M B R I T H", Timeout)) << inner.Text();
    inner.Keys({"Space"});
    ASSERT_TRUE(inner.WaitForText(" Generate  Display", Timeout));
    inner.Keys({"g"});
    inner.Keys({"d"});
    ASSERT_TRUE(
        inner.WaitFor([](const std::string& t) { return !Contains(t, "Generate"); }, Timeout))
        << inner.Text();
    ASSERT_TRUE(inner.WaitForCells(ShowsThePicture, Timeout));
    const std::string screen = inner.Escaped();
    const bool direct = Contains(screen, "38;2;") || Contains(screen, "48;2;");
    EXPECT_EQ(direct, c.rgb);
    EXPECT_EQ(Contains(screen, "8;5;"), !c.rgb);
    inner.Keys({"Space"});
    inner.Keys({"q"});
    inner.Keys({"Space"});
  }
}

}  // namespace
