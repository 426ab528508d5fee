// The terminal front end: the PC's text screen and mode-13h picture in the
// terminal the program was started from, its keys and mouse as the PC's,
// and the speaker through an audio device or the terminal's bell.
#pragma once

#include <memory>
#include <string>

#include "hosts/common/front_end.h"
#include "hosts/common/input_queue.h"
#include "hosts/common/interactive_host.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/picture_view.h"
#include "hosts/terminal/pointer_motion.h"
#include "hosts/terminal/terminal_session.h"
#include "hosts/terminal/text_view.h"

namespace hosts {

class BellSpeaker;
class SdlSpeaker;

class TerminalHost final : public InteractiveHost {
 public:
  // A lone ESC is the Esc key once this long has passed with nothing after it.
  static constexpr Clock::duration EscapeWait = std::chrono::milliseconds(25);

  static FrontEndStart Create(const FrontEndOptions& options);
  ~TerminalHost() override;

  void ProgramEnded(int status) override;

 protected:
  bool PumpEvents() override;
  void WaitForEvents(Clock::duration timeout) override;
  void Present(const output::ScreenState& screen, bool changed) override;

 private:
  TerminalHost() = default;
  void Resized();

  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TextView> text_;
  std::unique_ptr<PictureView> picture_;
  std::unique_ptr<SdlSpeaker> sound_;
  std::unique_ptr<BellSpeaker> bell_;

  std::string unread_;              // bytes that begin a sequence still arriving
  Clock::time_point last_input_{};  // when bytes last came
  InputQueue queue_;  // keys for a keyboard buffer that is full, and what came after them
  PointerTracker pointer_;

  TerminalSize size_;
  bool picture_shown_ = false;  // the terminal shows the picture, not the text
  bool redraw_ = true;          // the terminal's screen must be drawn afresh
};

}  // namespace hosts
