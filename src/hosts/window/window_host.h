// The window front end: our PC in an SDL window. A VGA screen (text mode as
// 720 x 400 with blink and cursor, mode 13h through the DAC) sharply scaled
// into a 4:3 area of a window of any shape; the keyboard as a US PC keyboard
// delivers it; the mouse as relative motion, its pointer hidden over the
// picture; the speaker through SDL audio. Alt+Enter toggles full screen, PrtSc
// saves a PNG, closing the window ends the program.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "hosts/common/front_end.h"
#include "hosts/common/interactive_host.h"
#include "hosts/sound/sdl_speaker.h"
#include "hosts/window/picture_area.h"
#include "hosts/common/vga_picture.h"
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

  SDL_Window* Window() const { return window_; }
  bool Focused() const { return focused_; }
  bool Audible() const { return speaker_ != nullptr && speaker_->Audible(); }
  // The picture area in output pixels, as last presented.
  Rect Area() const { return area_; }
  // The picture last drawn, in the blink phase it was drawn in.
  const Picture& Drawn() const { return picture_; }
  uint64_t Presents() const { return presents_; }
  // The machine's screen as last shown.
  using InteractiveHost::Shown;

 protected:
  bool PumpEvents() override;
  void WaitForEvents(Clock::duration timeout) override;
  void Present(const ScreenState& screen, bool changed) override;
  Clock::time_point NextRefresh(const ScreenState& screen, Clock::time_point now) const override;

 private:
  WindowHost() = default;
  bool Handle(const SDL_Event& e, bool& redraw);
  bool HandleKeyDown(const SDL_KeyboardEvent& key);
  bool HandleMotion(const SDL_MouseMotionEvent& motion);
  void UpdatePointer(int x_points, int y_points);
  void Draw(const ScreenState& screen, bool blink_on);
  void Compose();
  bool EnsureTexture(SDL_Texture*& texture, int& width, int& height, int want_width, int want_height, int access);
  void ToggleFullscreen();
  void SaveScreenshot();
  void Log(const char* what);
  void LogKey(platform::KeyStroke key, bool kept);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool targets_ = false;  // the renderer can draw into textures
  SDL_Texture* source_ = nullptr;
  int source_width_ = 0, source_height_ = 0;
  SDL_Texture* prescaled_ = nullptr;
  int prescaled_width_ = 0, prescaled_height_ = 0;
  Picture picture_;
  bool drawn_blink_on_ = true;
  Rect area_;
  MouseScaler mouse_;
  bool focused_ = false;
  bool pointer_hidden_ = false;
  bool sdl_started_ = false;
  bool signals_caught_ = false;
  std::unique_ptr<SdlSpeaker> speaker_;
  uint64_t presents_ = 0;
  std::FILE* log_ = nullptr;  // OMBRITH_PRESENT_LOG: when input arrived and frames went out
};

}  // namespace hosts
