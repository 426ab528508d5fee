// How the window host says the window is left, on SDL's dummy video driver:
// the size asked for, fitted to the screen; the size it is made; the size
// it had before it went full screen, and whether it is full screen.
#include <gtest/gtest.h>

#include "hosts/common/front_end.h"
#include "window_host_fixture.h"

namespace {

using window_testing::WindowHostTest;

hosts::FrontEndOptions Sized(int width, int height, bool fullscreen = false) {
  hosts::FrontEndOptions options;
  options.window_width = width;
  options.window_height = height;
  options.fullscreen = fullscreen;
  return options;
}

TEST_F(WindowHostTest, OpensAtTheSizeAskedForWithinTheScreen) {
  Start(Sized(700, 300));
  int w = 0, h = 0;
  SDL_GetWindowSize(Host().Window(), &w, &h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(Host().Left(), (hosts::WindowLeft{700, 300, false}));
  // The dummy driver's screen is 1024 x 768.
  Start(Sized(3000, 1000));
  SDL_GetWindowSize(Host().Window(), &w, &h);
  EXPECT_EQ(w, 921);
  EXPECT_EQ(h, 307);
  // Over a scale.
  hosts::FrontEndOptions options = Sized(500, 400);
  options.scale = 1;
  Start(options);
  EXPECT_EQ(Host().Left(), (hosts::WindowLeft{500, 400, false}));
}

TEST_F(WindowHostTest, IsLeftAtTheSizeItHadOutOfFullScreen) {
  Start(Sized(700, 300));
  SDL_SetWindowSize(Host().Window(), 640, 400);
  EXPECT_EQ(Host().Left(), (hosts::WindowLeft{640, 400, false}));
  Focus();
  KeyDown(SDLK_RETURN, KMOD_LALT);
  PollKeys();
  EXPECT_EQ(Host().Left(), (hosts::WindowLeft{640, 400, true}));
  KeyDown(SDLK_RETURN, KMOD_LALT);
  PollKeys();
  EXPECT_EQ(Host().Left().fullscreen, false);
  // Started full screen, it was never another size than the one asked for.
  Start(Sized(700, 300, true));
  EXPECT_EQ(Host().Left(), (hosts::WindowLeft{700, 300, true}));
}

}  // namespace
