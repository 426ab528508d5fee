#include "hosts/window/window_host.h"

#include <signal.h>
#include <time.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "hosts/window/key_map.h"
#include "hosts/window/screenshot.h"
#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace hosts {
namespace {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 960;
constexpr int ScaleUnitWidth = 640;
constexpr int ScaleUnitHeight = 480;

bool HasDisplay() {
  // An explicit choice of SDL's video driver is the user's to make; without
  // one, only a desktop session counts as a display (not, say, the bare
  // console's frame buffer).
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

FrontEndStart Failure(FrontEndFailure kind, std::string error) {
  FrontEndStart start;
  start.failure = kind;
  start.error = std::move(error);
  return start;
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// The window's size in points: N x 640 x 480 when asked, else 1280 x 960,
// made smaller (still 4:3) where the screen has no room for it.
void InitialSize(const FrontEndOptions& options, int& width, int& height) {
  if (options.scale > 0) {
    width = ScaleUnitWidth * options.scale;
    height = ScaleUnitHeight * options.scale;
    return;
  }
  width = DefaultWidth;
  height = DefaultHeight;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  if (width <= usable.w && height <= usable.h) return;
  const Rect fit = PictureArea(usable.w * 9 / 10, usable.h * 9 / 10);
  if (fit.w > 0 && fit.h > 0) {
    width = fit.w;
    height = fit.h;
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Under the leak checker, the libraries SDL loaded for the window (the GL
// driver among them) stay loaded to the end of the process: unloaded at
// SDL_Quit, the memory they still hold would become unreachable and be
// reported as leaked, though it is theirs and the process ends right after.
void KeepLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
#else
void KeepLibrariesLoaded() {}
#endif

// Ctrl+C in the shell that started the window, and the other signals that
// ask a program to stop, end it as the terminal front end ends: cleanly, with
// status 128 + the signal. A second one, should the program not get to it,
// stops it the system's way.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t stop_signal = 0;
struct sigaction previous_actions[std::size(StopSignals)];

void OnStopSignal(int signal) {
  if (stop_signal != 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  stop_signal = signal;
}

void CatchStopSignals() {
  stop_signal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &action, &previous_actions[i]);
}

void ReleaseStopSignals() {
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) ::sigaction(StopSignals[i], &previous_actions[i], nullptr);
}

long long RealNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

}  // namespace

FrontEndStart WindowHost::Open(const FrontEndOptions& options) {
  if (!HasDisplay()) return Failure(FrontEndFailure::Unavailable, "no display to open a window on (DISPLAY is not set)");
  // Leaving full screen for another window should not minimise ours.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL would turn the stop signals into a closed window (status 0).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<WindowHost> host(new WindowHost());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Failure(FrontEndFailure::Unavailable, std::string("cannot open the display: ") + SDL_GetError());
  }
  host->sdl_started_ = true;
  CatchStopSignals();
  host->signals_caught_ = true;
  int width = 0, height = 0;
  InitialSize(options, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  host->window_ = SDL_CreateWindow("Ombrith", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (host->window_ == nullptr) {
    return Failure(FrontEndFailure::Failed, std::string("cannot open a window: ") + SDL_GetError());
  }
  for (const Uint32 renderer_flags : {Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE},
                                      Uint32{SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE}, Uint32{0}}) {
    host->renderer_ = SDL_CreateRenderer(host->window_, -1, renderer_flags);
    if (host->renderer_ != nullptr) break;
  }
  if (host->renderer_ == nullptr) {
    return Failure(FrontEndFailure::Failed, std::string("cannot draw in the window: ") + SDL_GetError());
  }
  host->targets_ = SDL_RenderTargetSupported(host->renderer_) == SDL_TRUE;
  host->focused_ = (SDL_GetWindowFlags(host->window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  if (const char* log = std::getenv("OMBRITH_PRESENT_LOG"); log != nullptr && *log != '\0') {
    host->log_ = std::fopen(log, "w");
  }
  // Until the program shows something, the window is black, not whatever
  // the window system left in it.
  SDL_SetRenderDrawColor(host->renderer_, 0, 0, 0, 255);
  SDL_RenderClear(host->renderer_);
  SDL_RenderPresent(host->renderer_);
  host->Log("blank");
  SDL_RendererInfo info{};
  if (host->log_ != nullptr && SDL_GetRendererInfo(host->renderer_, &info) == 0) {
    std::fprintf(host->log_, "%lld renderer %s\n", RealNanoseconds(), info.name);
  }
  if (!options.mute) {
    host->speaker_ = SdlSpeaker::Open(host->Origin());
    host->SetSpeaker(host->speaker_.get());
  }
  FrontEndStart start;
  start.host = std::move(host);
  return start;
}

WindowHost::~WindowHost() {
  KeepLibrariesLoaded();
  SetSpeaker(nullptr);
  speaker_.reset();
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  if (signals_caught_) ReleaseStopSignals();
  if (log_ != nullptr) std::fclose(log_);
}

void WindowHost::Log(const char* what) {
  if (log_ == nullptr) return;
  std::fprintf(log_, "%lld %s\n", RealNanoseconds(), what);
  std::fflush(log_);
}

void WindowHost::LogKey(platform::KeyStroke key, bool kept) {
  if (log_ == nullptr) return;
  std::fprintf(log_, "%lld key %d %d%s\n", RealNanoseconds(), key.character, key.scan, kept ? "" : " lost");
  std::fflush(log_);
}

bool WindowHost::PumpEvents() {
  bool input = false;
  bool redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (Handle(e, redraw)) input = true;
  }
  if (redraw) Compose();
  if (stop_signal != 0) throw platform::HostExit{128 + stop_signal};
  return input;
}

bool WindowHost::Handle(const SDL_Event& e, bool& redraw) {
  switch (e.type) {
    case SDL_QUIT:
      throw platform::HostExit{0};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_LEAVE:
          if (pointer_hidden_) {
            SDL_ShowCursor(SDL_ENABLE);
            pointer_hidden_ = false;
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_RESIZED:
          redraw = true;
          break;
        default: break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET: case SDL_RENDER_DEVICE_RESET:
      redraw = true;
      return false;
    case SDL_KEYDOWN:
      return focused_ && HandleKeyDown(e.key);
    case SDL_TEXTINPUT: {
      if (!focused_) return false;
      bool any = false;
      for (const platform::KeyStroke& k : TranslateText(e.text.text)) {
        LogKey(k, platform::PushKey(k));
        any = true;
      }
      return any;
    }
    case SDL_MOUSEMOTION:
      return HandleMotion(e.motion);
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
      const auto button = e.button.button == SDL_BUTTON_LEFT ? platform::MouseButton::Left : platform::MouseButton::Right;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A button pressed here and let go elsewhere is still let go.
      const bool held = (platform::Mouse().buttons & (1u << static_cast<unsigned>(button))) != 0;
      if (!focused_ && (down || !held)) return false;
      platform::MouseButtonChange(button, down);
      Log("button");
      return true;
    }
    default:
      return false;
  }
}

bool WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The text of the same press, if SDL queued one right behind it.
  SDL_Event next{};
  const bool text_follows = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                            next.type == SDL_TEXTINPUT;
  const KeyPress press = TranslateKeyDown(key.keysym.sym, key.keysym.mod, key.repeat != 0,
                                          text_follows ? std::string_view(next.text.text) : std::string_view());
  if (press.takesText && text_follows) SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  switch (press.kind) {
    case KeyPress::Kind::Stroke:
      LogKey(press.stroke, platform::PushKey(press.stroke));
      return true;
    case KeyPress::Kind::ToggleFullscreen:
      ToggleFullscreen();
      return false;
    case KeyPress::Kind::Screenshot:
      SaveScreenshot();
      return false;
    case KeyPress::Kind::Nothing:
      return false;
  }
  return false;
}

bool WindowHost::HandleMotion(const SDL_MouseMotionEvent& motion) {
  UpdatePointer(motion.x, motion.y);
  if (!focused_) return false;
  int output_width = 0, output_height = 0, window_width = 0, window_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  SDL_GetWindowSize(window_, &window_width, &window_height);
  const Rect area = PictureArea(output_width, output_height);
  const auto [dx, dy] = mouse_.Move(motion.xrel, motion.yrel, area, output_width, output_height, window_width, window_height);
  if (dx == 0 && dy == 0) return false;
  platform::MouseMotion(dx, dy);
  Log("motion");
  return true;
}

void WindowHost::UpdatePointer(int x, int y) {
  int output_width = 0, output_height = 0, window_width = 0, window_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (window_width <= 0 || window_height <= 0) return;
  const Rect area = PictureArea(output_width, output_height);
  const int64_t px = static_cast<int64_t>(x) * output_width / window_width;
  const int64_t py = static_cast<int64_t>(y) * output_height / window_height;
  const bool over_picture = px >= area.x && px < area.x + area.w && py >= area.y && py < area.y + area.h;
  if (over_picture != pointer_hidden_) {
    SDL_ShowCursor(over_picture ? SDL_DISABLE : SDL_ENABLE);
    pointer_hidden_ = over_picture;
  }
}

void WindowHost::WaitForEvents(Clock::duration timeout) {
  using std::chrono::milliseconds;
  const auto ms = std::chrono::ceil<milliseconds>(timeout).count();
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 1000)));
}

WindowHost::Clock::time_point WindowHost::NextRefresh(const ScreenState& screen, Clock::time_point now) const {
  if (!Blinks(screen)) return Clock::time_point::max();
  return Origin() + NextBlinkChange(now - Origin());
}

void WindowHost::Present(const ScreenState& screen, bool changed) {
  Draw(screen, BlinkOn(Clock::now() - Origin()));
  Log(!changed ? "blink" : screen.Graphics() ? "present graphics" : "present text");
}

void WindowHost::Draw(const ScreenState& screen, bool blink_on) {
  DrawScreen(screen, blink_on, picture_);
  drawn_blink_on_ = blink_on;
  if (EnsureTexture(source_, source_width_, source_height_, picture_.width, picture_.height,
                    SDL_TEXTUREACCESS_STREAMING)) {
    SDL_UpdateTexture(source_, nullptr, picture_.pixels.data(), picture_.width * static_cast<int>(sizeof(uint32_t)));
  }
  Compose();
}

bool WindowHost::EnsureTexture(SDL_Texture*& texture, int& width, int& height, int want_width, int want_height,
                               int access) {
  if (texture != nullptr && width == want_width && height == want_height) return true;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, want_width, want_height);
  width = texture != nullptr ? want_width : 0;
  height = texture != nullptr ? want_height : 0;
  return texture != nullptr;
}

// The sharp scaling: the picture enlarged by whole pixels into a texture
// (nearest neighbour), that texture fitted smoothly to the area.
void WindowHost::Compose() {
  int output_width = 0, output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  area_ = PictureArea(output_width, output_height);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (source_ != nullptr && area_.w > 0 && area_.h > 0) {
    const Prescale k = PrescaleFactors(source_width_, source_height_, area_);
    SDL_Texture* fitted = source_;
    if (targets_ && (k.x > 1 || k.y > 1) &&
        EnsureTexture(prescaled_, prescaled_width_, prescaled_height_, source_width_ * k.x, source_height_ * k.y,
                      SDL_TEXTUREACCESS_TARGET) &&
        SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
      SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      fitted = prescaled_;
    }
    SDL_SetTextureScaleMode(fitted, SDL_ScaleModeLinear);
    const SDL_Rect destination{area_.x, area_.y, area_.w, area_.h};
    SDL_RenderCopy(renderer_, fitted, nullptr, &destination);
  }
  SDL_RenderPresent(renderer_);
  ++presents_;
}

void WindowHost::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Compose();
}

void WindowHost::SaveScreenshot() {
  std::string error;
  std::error_code cwd_error;
  const std::filesystem::path current = std::filesystem::current_path(cwd_error);
  const auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::filesystem::path folder = hosts::ScreenshotFolder(variable("HOME"), variable("XDG_CONFIG_HOME"), current);
  if (folder.empty()) {
    std::cerr << "ombrith: cannot save the screenshot: there is no pictures folder and the current folder is gone\n";
    return;
  }
  // What the window shows, blink phase and all.
  const std::filesystem::path path = hosts::SaveScreenshot(Shown(), drawn_blink_on_, folder, std::time(nullptr), error);
  if (path.empty()) {
    std::cerr << "ombrith: cannot save the screenshot: " << error << "\n";
    return;
  }
  std::cerr << "ombrith: screenshot saved to " << path.string() << "\n";
  Log("screenshot");
}

void WindowHost::ProgramEnded(int status) {
  if (status == 0) return;
  PresentNow(true);
  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool blink_on = BlinkOn(now - Origin());
    if (Blinks(Shown()) && blink_on != drawn_blink_on_) Draw(Shown(), blink_on);
    const auto wait = std::min<Clock::duration>(NextRefresh(Shown(), now) - now, std::chrono::milliseconds(250));
    WaitForEvents(wait);
    if (stop_signal != 0) return;
    SDL_Event e;
    bool redraw = false;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) return;
      if (e.type == SDL_KEYDOWN && focused_) {
        const KeyPress press = TranslateKeyDown(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
        if (press.kind == KeyPress::Kind::Screenshot) SaveScreenshot();
        else if (press.kind == KeyPress::Kind::ToggleFullscreen) ToggleFullscreen();
        else if (!IsModifierKey(e.key.keysym.sym) && e.key.repeat == 0) return;
        continue;
      }
      if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT && e.type != SDL_MOUSEMOTION &&
          e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) {
        Handle(e, redraw);
      }
    }
    if (redraw) Compose();
  }
}

}  // namespace hosts
