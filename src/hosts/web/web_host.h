// The web front end: our PC on a page, through Emscripten. The program's
// thread is the page's: every wait the host makes (for input, for real time
// to catch up with emulated time) suspends the program with ASYNCIFY on a
// promise that an input event or a timer settles, so the page never spins.
// The screen is the window's VGA picture, put on one canvas at its own size;
// the page scales it. Keys come through the PC key table, the mouse as
// relative motion, the speaker's events go to the page's audio worklet.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/common/input_queue.h"
#include "hosts/common/interactive_host.h"
#include "hosts/common/pc_keys.h"
#include "hosts/common/speaker_output.h"
#include "output/vga_screen.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace hosts {

class WebHost final : public InteractiveHost {
 public:
  WebHost();

  // Input from the page, kept until the program next polls. Key returns
  // false for a press the page should leave to the browser.
  bool Key(std::string_view key, Modifiers modifiers);
  // The pointer moved dx, dy page pixels over a picture width x height page
  // pixels large: its width is 640 driver units, its height 200.
  void Motion(double dx, double dy, double width, double height);
  void Button(platform::MouseButton button, bool down);

  // The screen as the page's "Save picture" gives it: 1600 x 1200, scaled as
  // sharply as the window's screenshots, as RGBA bytes.
  const std::vector<uint8_t>& SavedPicture();

  // The text screen's cells as last presented (character, attribute).
  const uint8_t* ShownCells() const { return Shown().text.data(); }

  // Runs at each of the program's polls, before input is delivered, until it
  // returns true: what the page sets in the program's state can wait there
  // for the program's own start-up, which sets its defaults.
  void SetStartStep(std::function<bool()> step) { start_step_ = std::move(step); }

  // The last screen stays on the page (a failed start's message, BYE).
  void ProgramEnded(int status) override;

 protected:
  bool PumpEvents() override;
  void WaitForEvents(Clock::duration timeout) override;
  void Present(const output::ScreenState& screen, bool changed) override;
  Clock::time_point NextRefresh(const output::ScreenState& screen,
                                Clock::time_point now) const override;
  void Sleep(Clock::duration duration) override;

 private:
  void Draw(const output::ScreenState& screen, bool blink_on);

  // Keys typed faster than the program reads them wait here for room in
  // the keyboard buffer, and the mouse behind them.
  InputQueue input_;
  double carry_x_ = 0, carry_y_ = 0;  // driver units not yet moved
  output::Picture picture_;
  std::vector<uint8_t> rgba_;
  bool drawn_blink_on_ = true;
  std::vector<uint8_t> saved_;
  std::function<bool()> start_step_;
};

// The speaker's events, stamped with their emulated times, handed to the page
// for its audio worklet.
class WebSpeaker final : public SpeakerOutput {
 public:
  void PortWritten(platform::Micros at, uint8_t value) override;
  void ToneChanged(platform::Micros at, uint16_t hertz) override;
};

}  // namespace hosts
