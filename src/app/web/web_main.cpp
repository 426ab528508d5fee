// The program on the page. The page calls main once the module is loaded;
// the functions below are its way of handing input to the host.
#include <emscripten.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/render/model/shown_settings.h"
#include "driver/startup.h"
#include "hosts/web/web_host.h"
#include "output/png_text.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "terrain/state.h"

namespace {

hosts::WebHost* host = nullptr;

hosts::Modifiers ModifiersOf(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

}  // namespace

// clang-format off
EM_JS(double, page_seed, (), {
  return Module.ombrithSeed === undefined ? -1 : Module.ombrithSeed;
});
EM_JS(void, page_started, (double origin_milliseconds), {
  Module.ombrithStarted(origin_milliseconds);
});
// clang-format on

extern "C" {

// modifiers: 1 Shift, 2 Ctrl, 4 Alt. Returns 1 when the PC takes the press.
EMSCRIPTEN_KEEPALIVE int ombrith_key(const char* key, int modifiers) {
  return host != nullptr && host->Key(key, ModifiersOf(modifiers)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void ombrith_motion(double dx, double dy, double width, double height) {
  if (host != nullptr) host->Motion(dx, dy, width, height);
}

// button: 0 left, 2 right, as the page's pointer events number them.
EMSCRIPTEN_KEEPALIVE void ombrith_button(int button, int down) {
  if (host == nullptr || (button != 0 && button != 2)) return;
  host->Button(button == 0 ? platform::MouseButton::Left : platform::MouseButton::Right, down != 0);
}

// RGBA bytes of 1600 x 1200.
EMSCRIPTEN_KEEPALIVE const uint8_t* ombrith_saved_picture() {
  return host != nullptr ? host->SavedPicture().data() : nullptr;
}

// The landscape on the screen in render's options, "" before the first
// Generate: what a picture saved now carries. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ombrith_shown_settings() {
  static std::string text;
  text = app::ShownSettingsText();
  return text.c_str();
}

// The PNG the browser made of a saved picture (*size bytes) with the text
// every picture carries, settings among it; *size is then the result's.
// nullptr when png is no PNG. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ombrith_with_text(const char* png, int* size,
                                                   const char* settings) {
  static std::string file;
  std::optional<std::string> with =
      output::InsertPngText({png, static_cast<std::size_t>(*size)}, output::PictureText(settings));
  if (!with) return nullptr;
  file = std::move(*with);
  *size = static_cast<int>(file.size());
  return file.data();
}

}  // extern "C"

int main() {
  static hosts::WebHost web_host;
  static hosts::WebSpeaker speaker;
  host = &web_host;
  web_host.SetSpeaker(&speaker);
  platform::AttachHost(&web_host);
  driver::PowerOn();
  // ?seed= in the page's address: the seed a first Generate starts from, as
  // render --seed sets it.
  const double seed = page_seed();
  if (seed >= 0) terrain::Terrain.RandomSeed = static_cast<uint32_t>(seed);
  page_started(
      std::chrono::duration<double, std::milli>(web_host.Origin().time_since_epoch()).count());
  const int status = driver::RunOmbrith();
  web_host.ProgramEnded(status);
  return status;
}
