// The window host on SDL's dummy video driver: a real SDL window and
// renderer with no screen behind them, fed events as the window system
// would feed them.
#include "hosts/window/window_host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/speaker.h"
#include "driver/startup.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/common/stop_signals.h"
#include "hosts/window/screenshot.h"
#include "output/png_file.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/runtime.h"
#include "platform/timing.h"
#include "support/manual_clock.h"
#include "support/png_reader.h"
#include "support/run_binary.h"
#include "support/zero_crossings.h"
#include "textui/text_screen.h"

// Under LeakSanitizer: D-Bus, which SDL 2.26 starts with its X11 video,
// keeps a read buffer it never frees; a leak of the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using hosts::WindowHost;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }

  void Start(const hosts::FrontEndOptions& options) {
    host_.reset();
    platform::AttachHost(nullptr);
    hosts::FrontEndStart start = WindowHost::Open(options);
    ASSERT_EQ(start.failure, hosts::FrontEndFailure::None) << start.error;
    host_.reset(static_cast<WindowHost*>(start.host.release()));
    platform::AttachHost(host_.get());
    driver::PowerOn();
    platform::StartRunTime();
    platform::StartConsole();
  }

  void TearDown() override {
    platform::AttachHost(nullptr);
    host_.reset();
  }

  WindowHost& Host() { return *host_; }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  static void Focus(bool gained = true) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
  }

  static void KeyDown(SDL_Keycode key, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    Push(e);
  }

  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", utf8);
    Push(e);
  }

  static void Motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
  }

  static void Button(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }

  // What a poll of the program delivers into the keyboard buffer.
  std::vector<std::pair<uint8_t, uint8_t>> PollKeys() {
    Host().Poll(platform::PollKind::KeyTest);
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    while (const auto k = platform::PopKey()) keys.emplace_back(k->character, k->scan);
    return keys;
  }

  // The window's pixels as last presented, 0xRRGGBB.
  std::vector<uint32_t> ReadWindow(int& width, int& height) {
    SDL_Renderer* renderer = SDL_GetRenderer(Host().Window());
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height));
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4),
        0)
        << SDL_GetError();
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  // SDL's dummy video driver and audio driver: a window and a sound device
  // with nothing behind them.
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<WindowHost> host_;
};

TEST_F(WindowHostTest, OpensAResizableWindowCalledOmbrith) {
  EXPECT_STREQ(SDL_GetWindowTitle(Host().Window()), "Ombrith");
  const Uint32 flags = SDL_GetWindowFlags(Host().Window());
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  // 1280 x 960 does not fit the dummy driver's 1024 x 768 screen: the window
  // is made smaller, and stays 4:3.
  int w = 0, h = 0;
  SDL_GetWindowSize(Host().Window(), &w, &h);
  EXPECT_LE(w, 1024);
  EXPECT_LE(h, 768);
  EXPECT_EQ(hosts::PictureArea(w, h), (hosts::Rect{0, 0, w, h}));
  EXPECT_GE(w, 900);
}

TEST_F(WindowHostTest, ScaleSetsTheSizeAndFullscreenStartsFullScreen) {
  hosts::FrontEndOptions options;
  options.scale = 1;
  Start(options);
  int w = 0, h = 0;
  SDL_GetWindowSize(Host().Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  options.scale = 0;
  options.fullscreen = true;
  Start(options);
  EXPECT_EQ(SDL_GetWindowFlags(Host().Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

TEST_F(WindowHostTest, AScaleTooLargeForTheScreenShrinksToFitIt) {
  hosts::FrontEndOptions options;
  options.scale = 8;  // 5120 x 3840 on the dummy driver's 1024 x 768 screen
  Start(options);
  int w = 0, h = 0;
  SDL_GetWindowSize(Host().Window(), &w, &h);
  EXPECT_LE(w, 1024);
  EXPECT_LE(h, 768);
  EXPECT_EQ(hosts::PictureArea(w, h), (hosts::Rect{0, 0, w, h}));
}

TEST_F(WindowHostTest, SoundOpensUnlessMuted) {
  EXPECT_TRUE(Host().Audible());
  hosts::FrontEndOptions options;
  options.mute = true;
  Start(options);
  EXPECT_FALSE(Host().Audible());
}

TEST(WindowHostDisplay, WithoutADisplayTheWindowIsUnavailable) {
  ScopedEnv video("SDL_VIDEODRIVER", nullptr), display("DISPLAY", nullptr),
      wayland("WAYLAND_DISPLAY", nullptr);
  const hosts::FrontEndStart start = WindowHost::Open({});
  EXPECT_EQ(start.failure, hosts::FrontEndFailure::Unavailable);
  EXPECT_EQ(start.host, nullptr);
  EXPECT_NE(start.error, "");
  EXPECT_EQ(start.error.find('\n'), std::string::npos);
}

TEST(WindowHostDisplay, ADisplayThatCannotBeOpenedIsUnavailable) {
  ScopedEnv video("SDL_VIDEODRIVER", "x11"), display("DISPLAY", ":12345"),
      wayland("WAYLAND_DISPLAY", nullptr);
  const hosts::FrontEndStart start = WindowHost::Open({});
  EXPECT_EQ(start.failure, hosts::FrontEndFailure::Unavailable);
  EXPECT_EQ(start.host, nullptr);
  EXPECT_EQ(start.error.find('\n'), std::string::npos);
}

using Keys = std::vector<std::pair<uint8_t, uint8_t>>;

TEST_F(WindowHostTest, KeysReachTheKeyboardBufferWhileTheWindowHasFocus) {
  KeyDown(SDLK_F1);
  Text("g");
  EXPECT_EQ(PollKeys(), Keys{});  // no focus yet
  Focus();
  KeyDown(SDLK_F1);
  KeyDown(SDLK_RETURN);
  KeyDown(SDLK_g);  // a plain letter types through its text
  Text("g");
  KeyDown(SDLK_x, KMOD_LALT);  // a combination, whose text is not typed
  Text("x");
  KeyDown(SDLK_F10, KMOD_LCTRL);
  KeyDown(SDLK_DOWN, KMOD_NONE, true);  // repeats count
  EXPECT_EQ(PollKeys(), (Keys{{0, 59}, {13, 0x1C}, {'g', 0x22}, {0, 0x2D}, {0, 103}, {0, 0x50}}));
  Focus(false);
  KeyDown(SDLK_F2);
  EXPECT_EQ(PollKeys(), Keys{});
}

TEST_F(WindowHostTest, KeysBeyondTheKeyboardBufferWaitForRoomInTheirOrder) {
  Focus();
  // Forty keys at once, more than twice what the BIOS buffer holds, with a
  // mouse move among them that must wait its turn too.
  Keys typed;
  for (int i = 0; i < 40; ++i) {
    KeyDown(i % 2 == 0 ? SDLK_F1 : SDLK_F2);
    typed.emplace_back(0, i % 2 == 0 ? 59 : 60);
  }
  Motion(10, 10, 4, 0);
  Host().Poll(platform::PollKind::KeyTest);
  EXPECT_EQ(platform::KeysBuffered(), platform::KeyBufferCapacity);
  const int x_before = platform::Mouse().x;
  Keys read;
  for (int polls = 0; polls < 10 && read.size() < typed.size(); ++polls) {
    if (platform::Mouse().x != x_before) {
      EXPECT_EQ(read.size() + static_cast<std::size_t>(platform::KeysBuffered()), typed.size())
          << "the motion came before the keys typed ahead of it";
    }
    while (const auto k = platform::PopKey()) read.emplace_back(k->character, k->scan);
    Host().Poll(platform::PollKind::KeyTest);
  }
  EXPECT_EQ(read, typed);
  EXPECT_NE(platform::Mouse().x, x_before);
}

TEST_F(WindowHostTest, AltEnterTogglesFullScreenAndTheProgramNeverSeesIt) {
  Focus();
  KeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(PollKeys(), Keys{});
  EXPECT_NE(SDL_GetWindowFlags(Host().Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  KeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(PollKeys(), Keys{});
  EXPECT_EQ(SDL_GetWindowFlags(Host().Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// Runs the test in a folder of its own, as the current folder, with a home
// that is not there: no pictures folder, so PrtSc saves in the current one.
class InFolder {
 public:
  InFolder() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    ::setenv("HOME", dir_.File("no-home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~InFolder() {
    std::filesystem::current_path(old_);
    ::unsetenv("HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  const testing_support::TempDir& Dir() const { return dir_; }

 private:
  testing_support::TempDir dir_;
  std::filesystem::path old_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WindowHostTest, PrintScreenSavesWhatTheWindowShowsAndTheProgramNeverSeesIt) {
  InFolder folder;
  platform::SetTextColor(14);
  platform::SetBackColor(1);
  platform::ClearWindow();
  platform::WriteText("Hello");
  Host().Poll(platform::PollKind::KeyTest);  // presents it
  Focus();
  testing::internal::CaptureStderr();
  KeyDown(SDLK_PRINTSCREEN);
  EXPECT_EQ(PollKeys(), Keys{});
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Dir().path()))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("ombrith-", 0), 0u);
  EXPECT_EQ(files[0].extension(), ".png");
  EXPECT_EQ(err, "ombrith: screenshot saved to " + files[0].string() + "\n");
  const auto png = testing_support::DecodePng(testing_support::ReadFile(files[0].string()));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1600u);
  EXPECT_EQ(png->height, 1200u);
  EXPECT_EQ(output::EncodePng(*png), hosts::ScreenshotPng(output::CaptureScreen(), true));
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  try {
    Host().Poll(platform::PollKind::KeyRead);
    FAIL() << "the program went on";
  } catch (const platform::HostExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST_F(WindowHostTest, AStopSignalEndsTheProgramWithStatus128PlusTheSignal) {
  for (const int signal : hosts::StopSignalNumbers()) {
    ::signal(signal, SIG_DFL);  // as the system starts a program
    Start({});
    ASSERT_EQ(::raise(signal), 0);
    try {
      Host().Poll(platform::PollKind::KeyRead);
      FAIL() << "the program went on after signal " << signal;
    } catch (const platform::HostExit& exit) {
      EXPECT_EQ(exit.status, 128 + signal);
    }
  }
  // Once the window is gone, the signals are the system's again.
  host_.reset();
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(WindowHostTest, MouseMotionAcrossThePictureIsTheDriversWidth) {
  int w = 0, h = 0;
  SDL_GetWindowSize(Host().Window(), &w, &h);
  Focus();
  platform::Registers r;
  r.ax = 4;  // pointer to the top left
  platform::Int33(r);
  // A quarter of the picture's width and half its height, in small moves.
  for (int i = 0; i < w / 4; ++i) Motion(i, 0, 1, 0);
  for (int i = 0; i < h / 2; ++i) Motion(0, i, 0, 1);
  Host().Poll(platform::PollKind::Mouse);
  EXPECT_NEAR(platform::Mouse().x, 160, 1);
  EXPECT_NEAR(platform::Mouse().y, 100, 1);
  Button(SDL_BUTTON_LEFT, true);
  Button(SDL_BUTTON_LEFT, false);
  Button(SDL_BUTTON_MIDDLE, true);
  Button(SDL_BUTTON_MIDDLE, false);
  Host().Poll(platform::PollKind::Mouse);
  EXPECT_EQ(platform::Mouse().releases[0], 1);
  EXPECT_EQ(platform::Mouse().releases[1], 0);
  // Without focus the pointer moves the window's pointer only.
  Focus(false);
  Motion(10, 10, 50, 50);
  Button(SDL_BUTTON_RIGHT, true);
  Button(SDL_BUTTON_RIGHT, false);
  Host().Poll(platform::PollKind::Mouse);
  EXPECT_NEAR(platform::Mouse().x, 160, 1);
  EXPECT_EQ(platform::Mouse().releases[1], 0);
}

TEST_F(WindowHostTest, AButtonPressedInTheWindowIsReleasedEvenAfterFocusWentElsewhere) {
  Focus();
  Button(SDL_BUTTON_LEFT, true);
  Host().Poll(platform::PollKind::Mouse);
  Focus(false);
  Button(SDL_BUTTON_LEFT, false);
  Host().Poll(platform::PollKind::Mouse);
  EXPECT_EQ(platform::Mouse().buttons, 0);
  EXPECT_EQ(platform::Mouse().releases[0], 1);
}

TEST_F(WindowHostTest, ThePictureFillsA4By3AreaLetterBoxedInTheWindow) {
  SDL_SetWindowSize(Host().Window(), 800, 400);  // wide: bars left and right
  platform::Registers r;
  r.ax = platform::GraphicsMode;
  platform::Int10(r);
  // Left half of the frame colour 1, right half colour 2.
  std::vector<uint8_t> dac = {0, 0, 0, 63, 0, 0, 0, 0, 63};
  r.ax = 0x1012;
  r.bx = 0;
  r.cx = 3;
  r.esdx = dac.data();
  platform::Int10(r);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      platform::FrameMemory()[static_cast<uint16_t>(y * 320 + x)] = x < 160 ? 1 : 2;
  }
  Host().Poll(platform::PollKind::KeyTest);
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = ReadWindow(w, h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 400);
  // The 4:3 area is 533 x 400 at x = 133.
  EXPECT_EQ(Host().Area(), (hosts::Rect{133, 0, 533, 400}));
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * w + x)]; };
  EXPECT_EQ(at(0, 200), 0x000000u);
  EXPECT_EQ(at(132, 200), 0x000000u);
  EXPECT_EQ(at(134, 0), 0xFF0000u);
  EXPECT_EQ(at(390, 399), 0xFF0000u);
  EXPECT_EQ(at(410, 200), 0x0000FFu);
  EXPECT_EQ(at(664, 200), 0x0000FFu);
  EXPECT_EQ(at(667, 200), 0x000000u);
  EXPECT_EQ(at(799, 0), 0x000000u);
  // The edge between the halves is sharp: one blended pixel at most.
  int blended = 0;
  for (int x = 133; x < 666; ++x) blended += at(x, 200) != 0xFF0000u && at(x, 200) != 0x0000FFu;
  EXPECT_LE(blended, 1);
}

TEST_F(WindowHostTest, TextModeIsShownAsTheVgaDrawsIt) {
  platform::SetTextColor(15);
  platform::SetBackColor(4);
  platform::ClearWindow();
  platform::WriteText("Ombrith");
  Host().Poll(platform::PollKind::KeyTest);
  const output::ScreenState now = output::CaptureScreen();
  const output::Picture& drawn = Host().Drawn();
  bool same = drawn.pixels == output::DrawScreen(now, true).pixels ||
              drawn.pixels == output::DrawScreen(now, false).pixels;
  EXPECT_TRUE(same);
  EXPECT_EQ(drawn.width, 720);
  int w = 0, h = 0;
  SDL_SetWindowSize(Host().Window(), 720, 540);
  Host().Poll(platform::PollKind::KeyTest);  // the resize redraws
  const std::vector<uint32_t> pixels = ReadWindow(w, h);
  ASSERT_EQ(w, 720);
  // At 720 x 540 the columns map one to one and the lines 1 : 1.35; the
  // background is red, the O's left stroke white in line 7 of its cell.
  EXPECT_EQ(pixels[static_cast<std::size_t>(540 / 2 * w + 400)], 0xAA0000u);
  bool white_in_first_cell = false;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 9; ++x)
      white_in_first_cell |= pixels[static_cast<std::size_t>(y * w + x)] == 0xFFFFFFu;
  }
  EXPECT_TRUE(white_in_first_cell);
}

TEST_F(WindowHostTest, AfterAFailedStartTheMessageStaysUntilAKey) {
  platform::WriteLine();
  platform::WriteLine("Not enough memory for OMBRITH.");
  Focus();
  KeyDown(SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key
  KeyDown(SDLK_SPACE);
  Text(" ");
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(1);
  EXPECT_GT(Host().Presents(), before);
  EXPECT_EQ(Host().Shown().text, output::CaptureScreen().text);
  // Nothing of it was left for anyone else.
  SDL_Event e;
  EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
}

TEST_F(WindowHostTest, BlinkingTextTurnsEvery16FramesWhileTheProgramWaits) {
  // On a clock of the test's: the same turns however busy the machine is.
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  platform::SetTextColor(14 + 16);  // blinking yellow
  platform::WriteText("Blink");
  const auto until = clock.Now() + std::chrono::milliseconds(600);
  const uint64_t before = Host().Presents();
  std::vector<bool> phases;
  while (clock.Now() < until) {
    Host().Poll(platform::PollKind::KeyTest);
    // The B's left stroke, drawn or not.
    const bool shown = Host().Drawn().pixels.size() == 720u * 400u &&
                       Host().Drawn().pixels[5 * 720 + 1] == 0xFFFF55u;
    if (phases.empty() || phases.back() != shown) phases.push_back(shown);
  }
  // The first frame, then a turn at least every 229 ms: on, off, on or off, on, off.
  EXPECT_GE(Host().Presents(), before + 3);
  EXPECT_GE(phases.size(), 3u);
  Host().UseClock(hosts::SystemClock());
}

TEST_F(WindowHostTest, WhileTheMessageWaitsTheCursorBlinks) {
  platform::WriteLine();
  platform::WriteLine("Not enough memory for OMBRITH.");  // the cursor stands visible below
  ASSERT_TRUE(platform::CursorVisible());
  Focus();
  // A key after 0.6 s, by which time the cursor has turned at least twice:
  // on a clock of the test's, so however busy the machine is.
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  const auto key_at = clock.Now() + std::chrono::milliseconds(600);
  bool pressed = false;
  clock.on_advance = [&](testing_support::ManualClock::Clock::time_point now) {
    if (pressed || now < key_at) return;
    pressed = true;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
  };
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(1);
  EXPECT_TRUE(pressed);
  EXPECT_GE(Host().Presents(), before + 3);
  Host().UseClock(hosts::SystemClock());
}

TEST_F(WindowHostTest, AfterAFailedStartClosingTheWindowEndsTheWait) {
  // On a clock of the test's: the window is closed a while into the wait; a
  // key, long after, would end a wait that the close did not.
  Focus();
  testing_support::ManualClock clock;
  Host().UseClock(clock);
  const auto close_at = clock.Now() + std::chrono::milliseconds(600);
  const auto key_at = clock.Now() + std::chrono::seconds(5);
  bool closed = false;
  bool key_sent = false;
  clock.on_advance = [&](testing_support::ManualClock::Clock::time_point now) {
    SDL_Event e{};
    if (!closed && now >= close_at) {
      closed = true;
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    } else if (closed && !key_sent && now >= key_at) {
      key_sent = true;
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_SPACE;
      SDL_PushEvent(&e);
    }
  };
  Host().ProgramEnded(1);
  const auto ended_at = clock.Now();
  clock.on_advance = nullptr;
  Host().UseClock(hosts::SystemClock());
  EXPECT_TRUE(closed) << "the wait ended before the window was closed";
  EXPECT_FALSE(key_sent) << "closing the window did not end the wait; the key did";
  EXPECT_LT(ended_at - close_at, std::chrono::milliseconds(250));
  SDL_Event e;
  EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0)
      << "the close was left unread";
}

TEST_F(WindowHostTest, AfterQuitTheWindowDoesNotWait) {
  const uint64_t before = Host().Presents();
  Host().ProgramEnded(0);
  EXPECT_EQ(Host().Presents(), before);
}

// The speaker as the sound device hears it, rendered offline.
class OfflineSpeaker final : public hosts::SpeakerOutput {
 public:
  explicit OfflineSpeaker(platform::Micros start) : start_(start) {
    synth_.SetTime(static_cast<double>(start));
  }
  void PortWritten(platform::Micros at, uint8_t value) override { synth_.PortWritten(at, value); }
  void ToneChanged(platform::Micros at, uint16_t hertz) override { synth_.ToneChanged(at, hertz); }
  std::vector<float> Render(double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * hosts::SpeakerSynth::SampleRate));
    synth_.Render(out.data(), out.size());
    return out;
  }
  platform::Micros Start() const { return start_; }

 private:
  platform::Micros start_;
  hosts::SpeakerSynth synth_;
};

using testing_support::ZeroCrossings;

TEST_F(WindowHostTest, TheGenerateChirpIsASquareWaveWhosePeriodShrinksStepByStep) {
  OfflineSpeaker speaker(platform::Now());
  Host().SetSpeaker(&speaker);
  devices::SpeakerSweep(180, 100, 1);
  Host().SetSpeaker(nullptr);
  const std::vector<double> crossings = ZeroCrossings(speaker.Render(0.15));
  // 80 steps of one period each: 160 edges.
  ASSERT_GE(crossings.size(), 158u);
  ASSERT_LE(crossings.size(), 160u);
  // Step j plays one period of half-period 180 - j busy-wait iterations of 4 us.
  constexpr double samples_per_iteration = 4e-6 * hosts::SpeakerSynth::SampleRate;
  std::vector<double> periods;
  for (std::size_t i = 0; i + 2 < crossings.size(); i += 2)
    periods.push_back(crossings[i + 2] - crossings[i]);
  ASSERT_GE(periods.size(), 78u);
  for (std::size_t j = 1; j < periods.size(); ++j) {
    const double expected = 2 * static_cast<double>(180 - j) * samples_per_iteration;
    EXPECT_NEAR(periods[j], expected, 1.0) << j;
    EXPECT_LT(periods[j], periods[j - 1] + 0.5) << j;
  }
  EXPECT_GT(periods.front(), 1.7 * periods.back());
}

TEST_F(WindowHostTest, ABeepIs40MillisecondsAt440Hertz) {
  OfflineSpeaker speaker(platform::Now());
  Host().SetSpeaker(&speaker);
  textui::Beep(440);
  Host().SetSpeaker(nullptr);
  const std::vector<double> crossings = ZeroCrossings(speaker.Render(0.1));
  // 40 ms of 440 Hz: 17.6 periods, 35.2 half periods.
  EXPECT_GE(crossings.size(), 34u);
  EXPECT_LE(crossings.size(), 36u);
  ASSERT_GE(crossings.size(), 3u);
  const double seconds = (crossings.back() - crossings.front()) / hosts::SpeakerSynth::SampleRate;
  const double half_periods = static_cast<double>(crossings.size() - 1);
  EXPECT_NEAR(half_periods / 2 / seconds, 440.0, 3.0);
  EXPECT_NEAR(seconds, 0.040, 0.002);
}

}  // namespace
