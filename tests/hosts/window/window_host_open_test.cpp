// The window host as it opens, on SDL's dummy video driver: the window's
// title, flags and size, the scale and full screen asked for, the sound
// device; and no window where there is no display.
#include <gtest/gtest.h>

#include <string>

#include "hosts/window/window_host.h"
#include "window_host_fixture.h"

// Under LeakSanitizer, for every test of this folder's program: D-Bus,
// which SDL 2.26 starts with its X11 video, keeps a read buffer it never
// frees; a leak of the system's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using hosts::WindowHost;
using window_testing::ScopedEnv;
using window_testing::WindowHostTest;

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

}  // namespace
