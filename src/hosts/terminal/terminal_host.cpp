#include "hosts/terminal/terminal_host.h"

#include <ncursesw/curses.h>

#include <algorithm>
#include <csignal>

#include "hosts/sound/sdl_speaker.h"
#include "hosts/terminal/bell_speaker.h"
#include "platform/exit_status.h"
#include "platform/keyboard.h"
#include "platform/memory.h"

extern char** environ;

namespace hosts {
namespace {

constexpr int InterruptStatus = platform::ExitAfterSignal(SIGINT);  // as a shell reports Ctrl+C

}  // namespace

FrontEndStart TerminalHost::Create(const FrontEndOptions& options) {
  FrontEndStart start;
  const PictureFormat format =
      ChoosePictureFormat(DetectAbilities(environ), InsideMultiplexer(environ), options.graphics);

  std::unique_ptr<TerminalHost> host(new TerminalHost);
  host->picture_ = std::make_unique<PictureView>(format, environ);
  TerminalSession::Opened opened = TerminalSession::Open(host->picture_->Remove());
  if (!opened.session) {
    start.failure = opened.failure;
    start.error = opened.error;
    return start;
  }
  host->session_ = std::move(opened.session);
  host->text_ = std::make_unique<TextView>(options.charset == TerminalCharset::Ascii ||
                                           !host->session_->Utf8());
  host->size_ = host->session_->Size();

  if (!options.mute) {
    // Opened with the terminal ours, so that the sound library's complaints
    // about a missing device go nowhere. A speaker that found no device is
    // kept to the end all the same: the sound library can take a tenth of a
    // second to shut down, which would hold up the splash.
    host->sound_ = SdlSpeaker::Open(host->Origin());
    if (host->sound_->Audible()) {
      host->SetSpeaker(host->sound_.get());
    } else {
      TerminalSession* session = host->session_.get();
      host->bell_ = std::make_unique<BellSpeaker>([session] {
        if (session->IsOpen()) ::beep();
      });
      host->SetSpeaker(host->bell_.get());
    }
  }
  start.host = std::move(host);
  return start;
}

TerminalHost::~TerminalHost() {
  if (session_) session_->Close();
  SetSpeaker(nullptr);
}

void TerminalHost::ProgramEnded(int) {
  // Nothing more will be shown: the terminal can be the user's again now.
  if (session_) session_->Close();
}

void TerminalHost::Resized() {
  size_ = session_->Size();
  session_->Resize(size_);
  text_->Invalidate();
  redraw_ = true;
  PresentNow(true);
}

bool TerminalHost::PumpEvents() {
  if (!session_->IsOpen()) return false;  // the program has ended
  if (const int signal = TerminalSession::PendingStopSignal())
    throw platform::HostExit{platform::ExitAfterSignal(signal)};
  if (TerminalSession::TakeResize()) Resized();

  const std::size_t before = unread_.size();
  if (!session_->ReadInput(unread_)) throw platform::HostExit{platform::ExitAfterSignal(SIGHUP)};
  const Clock::time_point now = Now();
  if (unread_.size() != before) last_input_ = now;

  bool arrived = false;
  if (!unread_.empty()) {
    const bool final = now - last_input_ >= EscapeWait;
    const DecodedInput decoded = DecodeTerminalInput(unread_, final);
    unread_.erase(0, decoded.consumed);
    for (const TerminalInput& input : decoded.inputs) {
      if (input.kind == TerminalInput::Kind::Interrupt) throw platform::HostExit{InterruptStatus};
      if (input.kind == TerminalInput::Kind::Key) {
        queue_.Key(input.key);
      } else if (input.kind == TerminalInput::Kind::Pointer) {
        queue_.Other([this, report = input.pointer] { ApplyPointerReport(pointer_, report); });
      }
    }
    arrived = !decoded.inputs.empty();
  }
  return queue_.Deliver() || arrived;
}

void TerminalHost::WaitForEvents(Clock::duration timeout) {
  if (!session_->IsOpen()) return;
  if (queue_.Deliverable()) return;
  if (!unread_.empty()) {
    // A lone ESC becomes the Esc key when its wait is over.
    timeout =
        std::min(timeout, std::max(Clock::duration::zero(), last_input_ + EscapeWait - Now()));
  }
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  session_->Wait(static_cast<int>(std::clamp<long long>(ms, 0, 1000)));
}

void TerminalHost::Present(const output::ScreenState& screen, bool changed) {
  if (!session_->IsOpen() || (!changed && !redraw_)) return;
  if (screen.Graphics()) {
    if (!picture_shown_ || redraw_) text_->ClearForPicture();
    session_->Write(picture_->Render(screen, size_));
    picture_shown_ = true;
  } else {
    if (picture_shown_) {
      session_->Write(picture_->Remove());
      text_->Invalidate();
      picture_shown_ = false;
    }
    if (size_.columns < platform::TextColumns || size_.rows < TextView::FewestRows) {
      text_->DrawSizeNotice(size_.columns, size_.rows);
    } else {
      text_->Draw(screen, size_.rows);
    }
  }
  redraw_ = false;
}

}  // namespace hosts
