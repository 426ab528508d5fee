#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <chrono>
#include <cmath>

#include "hosts/web/web_keys.h"
#include "output/sharp_scale.h"

// The page's side of the host (its functions are set up by page.js).
// clang-format off
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height), {
  Module.ombrithPresent(rgba, width, height);
});
// idle: the program waits for input, rather than for time to pass.
EM_ASYNC_JS(void, page_wait, (double milliseconds, int idle), {
  await Module.ombrithWait(milliseconds, idle);
});
EM_JS(void, page_sound, (int tone, double at, int value), {
  Module.ombrithSound(tone, at, value);
});
EM_JS(void, page_ended, (int status), {
  Module.ombrithEnded(status);
});
// clang-format on

namespace hosts {
namespace {

constexpr int SavedWidth = 1600;
constexpr int SavedHeight = 1200;

void ToRgba(const output::Picture& picture, std::vector<uint8_t>& rgba) {
  rgba.resize(picture.pixels.size() * 4);
  uint8_t* out = rgba.data();
  for (const uint32_t p : picture.pixels) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
    *out++ = 0xFF;
  }
}

// Whole driver units of a movement; the fraction stays in carry. A carry
// within a thousandth of a whole number is that number: the page's pointer
// positions are single-precision fractions (12.7 pixels to a cell, say), and
// a cell's worth of motion must move a cell.
int TakeWhole(double& carry) {
  const double nearest = std::round(carry);
  const double whole = std::abs(carry - nearest) < 1e-3 ? nearest : std::trunc(carry);
  carry -= whole;
  return static_cast<int>(whole);
}

}  // namespace

WebHost::WebHost() = default;

bool WebHost::Key(std::string_view key, Modifiers modifiers) {
  const WebKeyPress press = TranslateWebKey(key, modifiers);
  if (press.kind != WebKeyPress::Kind::Stroke) return false;
  input_.Key(press.stroke);
  return true;
}

void WebHost::Motion(double dx, double dy, double width, double height) {
  if (!(width > 0) || !(height > 0)) return;
  carry_x_ += dx * 640.0 / width;
  carry_y_ += dy * 200.0 / height;
  const int x = TakeWhole(carry_x_), y = TakeWhole(carry_y_);
  if (x != 0 || y != 0) input_.Other([x, y] { platform::MouseMotion(x, y); });
}

void WebHost::Button(platform::MouseButton button, bool down) {
  input_.Other([button, down] { platform::MouseButtonChange(button, down); });
}

bool WebHost::PumpEvents() {
  if (start_step_ && start_step_()) start_step_ = nullptr;
  return input_.Deliver();
}

void WebHost::WaitForEvents(Clock::duration timeout) {
  if (input_.Deliverable()) return;
  page_wait(std::chrono::duration<double, std::milli>(timeout).count(), 1);
}

void WebHost::Sleep(Clock::duration duration) {
  page_wait(std::chrono::duration<double, std::milli>(duration).count(), 0);
}

WebHost::Clock::time_point WebHost::NextRefresh(const output::ScreenState& screen,
                                                Clock::time_point now) const {
  if (!output::Blinks(screen)) return Clock::time_point::max();
  return Origin() + output::NextBlinkChange(now - Origin());
}

void WebHost::Present(const output::ScreenState& screen, bool /*changed*/) {
  Draw(screen, output::BlinkOn(Clock::now() - Origin()));
}

void WebHost::Draw(const output::ScreenState& screen, bool blink_on) {
  output::DrawScreen(screen, blink_on, picture_);
  drawn_blink_on_ = blink_on;
  ToRgba(picture_, rgba_);
  page_present(rgba_.data(), picture_.width, picture_.height);
}

const std::vector<uint8_t>& WebHost::SavedPicture() {
  // What the page shows, blink phase and all.
  ToRgba(output::ScaleSharp(output::DrawScreen(Shown(), drawn_blink_on_), SavedWidth, SavedHeight),
         saved_);
  return saved_;
}

void WebHost::ProgramEnded(int status) {
  PresentNow(true);
  page_ended(status);
}

void WebSpeaker::PortWritten(platform::Micros at, uint8_t value) {
  page_sound(0, static_cast<double>(at), value);
}

void WebSpeaker::ToneChanged(platform::Micros at, uint16_t hertz) {
  page_sound(1, static_cast<double>(at), hertz);
}

}  // namespace hosts
