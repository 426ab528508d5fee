// The window front end: our PC in an SDL window. A VGA screen (text mode as
// 720 x 400 with blink and cursor, mode 13h through the DAC) sharply scaled
// into a 4:3 area of a window of any shape; the keyboard as a US PC keyboard
// delivers it; the mouse as relative motion, its pointer hidden over the
// picture; the speaker through SDL audio. Alt+Enter toggles full screen, PrtSc
// saves a PNG, closing the window ends the program.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "hosts/common/front_end.h"
#include "hosts/common/input_queue.h"
#include "hosts/common/interactive_host.h"
#include "hosts/common/stop_signals.h"
#include "hosts/sound/sdl_speaker.h"
#include "hosts/window/picture_area.h"
#include "hosts/window/present_log.h"
#include "hosts/window/sdl_handles.h"
#include "hosts/window/window_size.h"
#include "hosts/window/x11_window_watch.h"
#include "output/vga_screen.h"
#include "platform/keyboard.h"

namespace hosts {

class WindowHost final : public InteractiveHost {
 public:
  // Opens the window (and, unless muted, the sound). Unavailable when there
  // is no display to open.
  static FrontEndStart Open(const FrontEndOptions& options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // After a failed start the message stays up until a key is pressed or the
  // window is closed.
  void ProgramEnded(int status) override;

  SDL_Window* Window() const { return window_.get(); }
  bool Audible() const { return speaker_ != nullptr && speaker_->Audible(); }
  // The picture area in output pixels, as last presented.
  Rect Area() const { return area_; }
  // The picture last drawn, in the blink phase it was drawn in.
  const output::Picture& Drawn() const { return picture_; }
  uint64_t Presents() const { return presents_; }
  // Its size out of full screen, within the largest screen, and whether it
  // is full screen.
  WindowLeft Left() const;
  // The machine's screen as last shown.
  using InteractiveHost::Shown;

 protected:
  bool PumpEvents() override;
  void WaitForEvents(Clock::duration timeout) override;
  void Present(const output::ScreenState& screen, bool changed) override;
  Clock::time_point NextRefresh(const output::ScreenState& screen,
                                Clock::time_point now) const override;

 private:
  WindowHost() = default;
  bool Handle(const SDL_Event& e, bool& redraw);
  bool HandleKeyDown(const SDL_KeyboardEvent& key);
  bool HandleMotion(const SDL_MouseMotionEvent& motion);
  void UpdatePointer(int x_points, int y_points);
  void Draw(const output::ScreenState& screen, bool blink_on);
  void Compose();
  bool Oversized();
  bool EnsureTexture(SdlTexture& texture, int width, int height, int access);
  void ToggleFullscreen();
  void SaveScreenshot();

  // Destroyed from the last up: the speaker first, SDL's video last.
  PresentLog log_;
  SdlVideo video_;
  std::optional<CaughtStopSignals> signals_;
  X11WindowWatch x11_;  // after the window has gone, before SDL's video
  SdlWindowHandle window_;
  SdlRendererHandle renderer_;
  bool targets_ = false;  // the renderer can draw into textures
  SdlTexture source_;
  SdlTexture prescaled_;
  output::Picture picture_;
  bool drawn_blink_on_ = true;
  Rect area_;
  MouseScaler mouse_;
  InputQueue queue_;     // what the PC has no room for yet
  WindowSize largest_;   // the largest screen's size: never larger than that
  WindowSize windowed_;  // its size before it last went full screen
  bool focused_ = false;
  bool pointer_hidden_ = false;
  std::unique_ptr<SdlSpeaker> speaker_;
  uint64_t presents_ = 0;
  std::string (*picture_settings_)() = nullptr;  // for the screenshots' chunk
};

}  // namespace hosts
