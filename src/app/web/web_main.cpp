// The program on the page. The page calls main once the module is loaded;
// the functions below are its way of handing input to the host.
#include <emscripten.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/render/model/shown_settings.h"
#include "app/web/page_address.h"
#include "driver/startup.h"
#include "driver/state.h"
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
// The address's value of that name, decoded, in memory of malloc's; null
// where it has none.
EM_JS(char*, page_address_value, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
EM_JS(void, page_warn, (const char* line), {
  console.warn(UTF8ToString(line));
});
// clang-format on

namespace {

app::AddressValue AddressValue(std::string_view name) {
  app::AddressValue value{name, std::nullopt};
  if (char* text = page_address_value(std::string(name).c_str())) {
    value.text = text;
    std::free(text);
  }
  return value;
}

// What the address sets before the first Generate; each value it ignores
// gets a line in the console.
void ApplyAddress() {
  std::vector<std::string> ignored;
  app::ApplyAddress(AddressValue("roughness"), AddressValue("edges"), ignored);
  for (const std::string& line : ignored) page_warn(line.c_str());
}

}  // namespace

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

// The query of the page's address that shows the landscape on the screen
// (page_address.h). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ombrith_link() {
  static std::string query;
  query = app::LinkQuery();
  return query.c_str();
}

// The text screen as last presented: character and attribute of each of the
// 2000 cells.
EMSCRIPTEN_KEEPALIVE const uint8_t* ombrith_shown_cells() {
  return host != nullptr ? host->ShownCells() : nullptr;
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
  // ?pace=: the program's work seen taking the time it took on a PC, or none.
  std::vector<std::string> ignored;
  web_host.SetPace(app::PaceOf(AddressValue("pace"), ignored));
  for (const std::string& line : ignored) page_warn(line.c_str());
  platform::AttachHost(&web_host);
  driver::PowerOn();
  // ?seed=, ?roughness= and ?edges= in the page's address: what a first
  // Generate and Display use, as render's options of those names set them.
  const double seed = page_seed();
  if (seed >= 0) terrain::Terrain.RandomSeed = static_cast<uint32_t>(seed);
  // The program sets its roughness and edge mode as it starts, with its menu.
  web_host.SetStartStep([] {
    if (driver::Program.MainMenu == driver::ProgramState{}.MainMenu) return false;
    ApplyAddress();
    return true;
  });
  page_started(
      std::chrono::duration<double, std::milli>(web_host.Origin().time_since_epoch()).count());
  const int status = driver::RunOmbrith();
  web_host.ProgramEnded(status);
  return status;
}
