/*
 * Runs the window from start to end: Open brings up video, window, renderer and sound in that
 * order and hands back a host. A screen then goes through Present to Draw, which renders it into
 * picture_ and uploads that to source_, and on to Compose, which scales the texture into the
 * window. Compose is also called alone when the window changes but the picture does not. Draw
 * records the blink phase in drawn_blink_on_, which screenshots and the loop in ProgramEnded rely
 * on.
 */
#include "hosts/window/window_host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/window/keep_libraries_loaded.h"
#include "hosts/window/key_map.h"
#include "hosts/window/screenshot.h"
#include "hosts/window/video_driver.h"
#include "hosts/window/window_size.h"
#include "platform/keyboard.h"

namespace hosts {
namespace {

// No host is set in the result, which is how the caller tells a failure from a start.
FrontEndStart Failure(FrontEndFailure kind, std::string error) {
  FrontEndStart start;
  start.failure = kind;
  start.error = std::move(error);
  return start;
}

// Keys that do nothing by themselves. ProgramEnded must not take them for an answer: the Alt of
// Alt+Enter arrives first, and would close the window before Enter is seen.
bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: return true;
    default: return false;
  }
}

// Asks about the first display only; when SDL cannot tell, the result is a default-made size.
WindowSize UsableArea() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {usable.w, usable.h};
}

WindowSize LargestScreen() {
  std::vector<WindowSize> screens;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    // A display that cannot be measured is left out rather than counted with empty bounds.
    if (SDL_GetDisplayBounds(i, &bounds) == 0) screens.push_back({bounds.w, bounds.h});
  }
  return LargestWindowSize(screens);
}

}  // namespace

// Failures up to the video driver's start are Unavailable; once that has succeeded, a missing
// window or renderer is Failed.
FrontEndStart WindowHost::Open(const FrontEndOptions& options) {
  const VideoDriverChoice drivers = ChooseVideoDrivers(
      std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!drivers.sdl_chooses && drivers.drivers.empty()) {
    return Failure(FrontEndFailure::Unavailable,
                   "no display to open a window on (DISPLAY is not set)");
  }
  // Leaving full screen for another window should not minimise ours.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL would turn the stop signals into a closed window (status 0).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The constructor is private, so make_unique could not call it. Owning the host from here on
  // means that each early return below also takes down whatever has been opened by then.
  std::unique_ptr<WindowHost> host(new WindowHost());
  host->picture_settings_ = options.picture_settings;
  X11WindowWatch::InstallErrorHandler();
  if (drivers.sdl_chooses) {
    if (!host->video_.Start()) {
      return Failure(FrontEndFailure::Unavailable,
                     std::string("cannot open the display: ") + SDL_GetError());
    }
  } else {
    std::string error;
    for (const VideoDriver& driver : drivers.drivers) {
      if (host->video_.Start(driver.name.c_str())) break;
      // Keeps the first display's name, as later failures do not replace it.
      if (error.empty()) error = "cannot open the display " + driver.display;
    }
    // An error alone does not mean failure: if x11 fails and wayland then starts, error is set but
    // the video is running, and the start goes on.
    if (!error.empty() && !host->video_.Started())
      return Failure(FrontEndFailure::Unavailable, error);
  }
  host->signals_.emplace(StopSignalOptions{});
  // An asked size counts only if both its sides are positive; otherwise the scale decides.
  const WindowSize size =
      options.window_width > 0 && options.window_height > 0
          ? AskedWindowSize({options.window_width, options.window_height}, UsableArea())
          : InitialWindowSize(options.scale, UsableArea());
  host->largest_ = LargestScreen();
  // Set even when starting in full screen, so that Left has a windowed size to report before any
  // switch has stored one.
  host->windowed_ = size;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  host->window_.reset(SDL_CreateWindow("Ombrith", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.width, size.height, flags));
  if (host->window_ == nullptr) {
    return Failure(FrontEndFailure::Failed, std::string("cannot open a window: ") + SDL_GetError());
  }
  // From the most to the least demanding. The last try, without flags, no longer insists on
  // drawing into textures, which is why targets_ is asked of the renderer afterwards instead of
  // assumed.
  for (const Uint32 renderer_flags :
       {Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE},
        Uint32{SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE}, Uint32{0}}) {
    host->renderer_.reset(SDL_CreateRenderer(host->window_.get(), -1, renderer_flags));
    if (host->renderer_ != nullptr) break;
  }
  if (host->renderer_ == nullptr) {
    return Failure(FrontEndFailure::Failed,
                   std::string("cannot draw in the window: ") + SDL_GetError());
  }
  // After the renderer, which may have made the window anew for OpenGL.
  host->x11_.Watch(host->Window());
  SDL_SetWindowMaximumSize(host->Window(), host->largest_.width, host->largest_.height);
  host->x11_.MatchFullscreen(host->Window());
  SDL_Renderer* renderer = host->renderer_.get();
  host->targets_ = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
  // Taken from the window's present state, since ProgramEnded ignores key presses while focused_
  // is false.
  host->focused_ = (SDL_GetWindowFlags(host->Window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  host->log_.OpenFromEnvironment();
  // Until the program shows something, the window is black, not whatever
  // the window system left in it.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  host->log_.Event("blank");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) host->log_.Renderer(info.name);
  if (!options.mute) {
    // The speaker gets the same origin that the blink phase is counted from.
    host->speaker_ = SdlSpeaker::Open(host->Origin());
    host->SetSpeaker(host->speaker_.get());
  }
  FrontEndStart start;
  start.host = std::move(host);
  return start;
}

WindowHost::~WindowHost() {
  KeepLibrariesLoaded();
  // The base class outlives this class's members, so it must let go of the speaker before speaker_
  // is destroyed.
  SetSpeaker(nullptr);
}

WindowHost::Clock::time_point WindowHost::NextRefresh(const output::ScreenState& screen,
                                                      Clock::time_point now) const {
  // A screen without blinking never needs a refresh by itself; the far end of the clock stands for
  // that, and callers must cap it before waiting.
  if (!output::Blinks(screen)) return Clock::time_point::max();
  return Origin() + output::NextBlinkChange(now - Origin());
}

// The screen is drawn in full either way; changed only picks the word for the log.
void WindowHost::Present(const output::ScreenState& screen, bool changed) {
  Draw(screen, output::BlinkOn(Now() - Origin()));
  log_.Event(!changed ? "blink" : screen.Graphics() ? "present graphics" : "present text");
}

void WindowHost::Draw(const output::ScreenState& screen, bool blink_on) {
  output::DrawScreen(screen, blink_on, picture_);
  drawn_blink_on_ = blink_on;
  // If no texture can be made, source_ is left empty and Compose still presents a black frame.
  if (EnsureTexture(source_, picture_.width, picture_.height, SDL_TEXTUREACCESS_STREAMING)) {
    // The row length is in bytes: a text screen 720 pixels wide has rows of 720 x 4 = 2880.
    SDL_UpdateTexture(source_.texture.get(), nullptr, picture_.pixels.data(),
                      picture_.width * static_cast<int>(sizeof(uint32_t)));
  }
  Compose();
}

bool WindowHost::EnsureTexture(SdlTexture& texture, int width, int height, int access) {
  if (texture.texture && texture.width == width && texture.height == height) return true;
  // The old texture goes before the new one is made, so the two never take up memory together.
  texture.texture.reset();
  texture.texture.reset(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, access, width, height));
  texture.width = texture.texture ? width : 0;
  texture.height = texture.texture ? height : 0;
  return texture.texture != nullptr;
}

// The sharp scaling: the picture enlarged by whole pixels into a texture
// (nearest neighbour), that texture fitted smoothly to the area.
// Whether the window is larger than any screen (made so by another program);
// if so, it is put back within the largest screen.
bool WindowHost::Oversized() {
  int width = 0, height = 0;
  SDL_GetWindowSize(Window(), &width, &height);
  if (width <= largest_.width && height <= largest_.height) return false;
  // Each side is cut by itself: with a largest screen of 1920 x 1080, a window of 5000 x 800
  // becomes 1920 x 800.
  SDL_SetWindowSize(Window(), std::min(width, largest_.width), std::min(height, largest_.height));
  return true;
}

void WindowHost::Compose() {
  // Drawn at that size, a frame would take gigabytes, or more than the X
  // library takes in one request; it is drawn once the window is back.
  if (Oversized()) return;
  SDL_Renderer* renderer = renderer_.get();
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  area_ = PictureArea(output_width, output_height);
  // Clearing acts on the current target, so the window is selected first. The whole frame is
  // rebuilt each time because SDL does not keep the back buffer's contents after a present.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (source_.texture && area_.w > 0 && area_.h > 0) {
    // Text of 720 x 400 in an area of 1600 x 1200 gives factors 3 and 3: a texture of 2160 x 1200,
    // then shrunk to 1600 across.
    const Prescale k = PrescaleFactors(source_.width, source_.height, area_);
    SDL_Texture* fitted = source_.texture.get();
    // If any of these conditions fails, fitted remains the source itself and is stretched smoothly
    // in one step, softer but still shown.
    if (targets_ && (k.x > 1 || k.y > 1) &&
        EnsureTexture(prescaled_, source_.width * k.x, source_.height * k.y,
                      SDL_TEXTUREACCESS_TARGET) &&
        SDL_SetRenderTarget(renderer, prescaled_.texture.get()) == 0) {
      SDL_SetTextureScaleMode(fitted, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer, fitted, nullptr, nullptr);
      // Back to the window before the final copy, which would otherwise draw the texture into
      // itself.
      SDL_SetRenderTarget(renderer, nullptr);
      fitted = prescaled_.texture.get();
    }
    SDL_SetTextureScaleMode(fitted, SDL_ScaleModeLinear);
    const SDL_Rect destination{area_.x, area_.y, area_.w, area_.h};
    SDL_RenderCopy(renderer, fitted, nullptr, &destination);
  }
  SDL_RenderPresent(renderer);
  ++presents_;
}

void WindowHost::ToggleFullscreen() {
  // SDL's desktop full-screen value holds more than one bit, including the plain full-screen one,
  // so the whole mask is compared.
  const bool full = (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Read before the switch, and only when leaving windowed mode; in full screen it would give the
  // full-screen size.
  if (!full) SDL_GetWindowSize(Window(), &windowed_.width, &windowed_.height);
  SDL_SetWindowFullscreen(Window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  x11_.MatchFullscreen(Window());
  Compose();
}

WindowLeft WindowHost::Left() const {
  const bool full = (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN) != 0;
  WindowSize size = windowed_;
  if (!full) SDL_GetWindowSize(Window(), &size.width, &size.height);
  // A size another program asked for may not have been put back yet.
  return {std::min(size.width, largest_.width), std::min(size.height, largest_.height), full};
}

void WindowHost::SaveScreenshot() {
  std::string error;
  std::error_code cwd_error;
  // With an error code, current_path returns an empty path instead of throwing when the folder has
  // been removed.
  const std::filesystem::path current = std::filesystem::current_path(cwd_error);
  const auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::filesystem::path folder =
      hosts::ScreenshotFolder(variable("HOME"), variable("XDG_CONFIG_HOME"), current);
  if (folder.empty()) {
    std::cerr << "ombrith: cannot save the screenshot: there is no pictures folder and the current "
                 "folder is gone\n";
    return;
  }
  // What the window shows, blink phase and all, and the landscape it is of.
  const std::string settings = picture_settings_ != nullptr ? picture_settings_() : std::string();
  const std::filesystem::path path =
      hosts::SaveScreenshot(Shown(), drawn_blink_on_, folder, std::time(nullptr), error, settings);
  if (path.empty()) {
    std::cerr << "ombrith: cannot save the screenshot: " << error << "\n";
    return;
  }
  std::cerr << "ombrith: screenshot saved to " << path.string() << "\n";
  log_.Event("screenshot");
}

void WindowHost::ProgramEnded(int status) {
  if (status == 0) return;
  PresentNow(true);
  for (;;) {
    const Clock::time_point now = Now();
    const bool blink_on = output::BlinkOn(now - Origin());
    if (output::Blinks(Shown()) && blink_on != drawn_blink_on_) Draw(Shown(), blink_on);
    // NextRefresh may be the far end of the clock, so the wait is capped: a blink due in 100 ms
    // waits 100 ms, a still screen 250 ms. The cap also gets x11_.Gone() asked regularly when no
    // event comes.
    const auto wait =
        std::min<Clock::duration>(NextRefresh(Shown(), now) - now, std::chrono::milliseconds(250));
    BlockForEvents(wait);
    if (PendingStopSignal() != 0) return;
    SDL_Event e;
    bool redraw = false;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) return;
      if (e.type == SDL_KEYDOWN && focused_) {
        const KeyPress press =
            TranslateKeyDown(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
        if (press.kind == KeyPress::Kind::Screenshot) SaveScreenshot();
        else if (press.kind == KeyPress::Kind::ToggleFullscreen) ToggleFullscreen();
        else if (!IsModifierKey(e.key.keysym.sym) && e.key.repeat == 0) return;
        continue;
      }
      // The program has ended, so key presses, text and mouse input are dropped here; other events
      // still go to Handle.
      if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT && e.type != SDL_MOUSEMOTION &&
          e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) {
        Handle(e, redraw);
      }
    }
    if (x11_.Gone()) return;
    // The picture is unchanged, so composing again is enough, once for the whole batch of events.
    if (redraw) Compose();
  }
}

}  // namespace hosts
