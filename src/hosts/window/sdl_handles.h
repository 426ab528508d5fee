// SDL's objects owned as C++ objects: each destroyed with its own function
// when its owner goes, in the reverse order of the owner's members.
#pragma once

#include <SDL.h>

#include <memory>

namespace hosts {

struct SdlWindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlRendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlTextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using SdlWindowHandle = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRendererHandle = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;

// A texture and the size it was made at.
struct SdlTexture {
  std::unique_ptr<SDL_Texture, SdlTextureDeleter> texture;
  int width = 0;
  int height = 0;
};

// SDL's video for the life of the object, and SDL itself shut down after
// it (the sound, opened by others, has closed its own part by then).
class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // False, with SDL_GetError saying why, when the video driver does not
  // start: the one named, or SDL's own choice for null.
  bool Start(const char* driver = nullptr) {
    if (started_) return true;
    if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver != nullptr) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started_;
  }

  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace hosts
