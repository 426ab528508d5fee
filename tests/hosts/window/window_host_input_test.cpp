// The window host's input on SDL's dummy video driver: keys into the
// keyboard buffer while the window has focus, in their order however many,
// Alt+Enter kept from the program, and the mouse across the picture.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "window_host_fixture.h"

namespace {

using window_testing::Keys;
using window_testing::WindowHostTest;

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

}  // namespace
