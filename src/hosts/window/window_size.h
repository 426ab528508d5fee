// How big the window is let be. It opens at N x 640 x 480 (--scale N), at a
// size of any shape asked for (--window-size, the size it was left at) or at
// 1280 x 960, made smaller, in the same shape, where the screen has no room
// for that. It is never let be larger than the largest screen each way: a
// window that another program makes larger (an X client may ask for 32767
// x 32767) is put back, and nothing is drawn at that size, since what is
// drawn for a frame is as large as the window.
#pragma once

#include <vector>

namespace hosts {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size to open at, in points; usable is the screen's area for windows,
// zero when it is not known.
WindowSize InitialWindowSize(int scale, WindowSize usable);

// The same for a size asked for, of any shape.
WindowSize AskedWindowSize(WindowSize asked, WindowSize usable);

// The largest the window may be: the largest screen's width and height, or
// a size of a large screen of today when no screen is known.
WindowSize LargestWindowSize(const std::vector<WindowSize>& screens);

}  // namespace hosts
