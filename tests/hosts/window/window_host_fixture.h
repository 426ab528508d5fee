// What the window host's tests share: the host on SDL's dummy video and
// audio drivers, a real SDL window and renderer with no screen behind them,
// fed events as the window system would feed them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/startup.h"
#include "hosts/window/window_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"

namespace window_testing {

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
    hosts::FrontEndStart start = hosts::WindowHost::Open(options);
    ASSERT_EQ(start.failure, hosts::FrontEndFailure::None) << start.error;
    host_.reset(static_cast<hosts::WindowHost*>(start.host.release()));
    platform::AttachHost(host_.get());
    driver::PowerOn();
    platform::StartRunTime();
    platform::StartConsole();
  }

  void TearDown() override {
    platform::AttachHost(nullptr);
    host_.reset();
  }

  hosts::WindowHost& Host() { return *host_; }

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
  std::unique_ptr<hosts::WindowHost> host_;
};

// Keys as the keyboard buffer holds them: character and scan code.
using Keys = std::vector<std::pair<uint8_t, uint8_t>>;

}  // namespace window_testing
