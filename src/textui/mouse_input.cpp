#include "textui/mouse_input.h"

#include "platform/bios.h"
#include "platform/console.h"
#include "textui/input_codes.h"

namespace textui {

bool MousePresent = false;
MouseRecord MouseReport{};

void MouseReset(bool& present) {
  platform::Registers r;
  r.ax = 0;
  platform::Int33(r);
  present = r.ax != 0;
}

void MouseGetPosition(MouseRecord& report) {
  platform::Registers r;
  r.ax = 3;
  platform::Int33(r);
  report.buttons = r.bx;
  report.x = r.cx;
  report.y = r.dx;
}

void MouseSetPosition(uint16_t x, uint16_t y) {
  platform::Registers r;
  r.ax = 4;
  r.cx = x;
  r.dx = y;
  platform::Int33(r);
}

void MouseGetRelease(uint16_t button, MouseRecord& report) {
  platform::Registers r;
  r.ax = 6;
  r.bx = button;
  platform::Int33(r);
  report.buttons = r.ax;
  report.count = r.bx;
  report.x = r.cx;
  report.y = r.dx;
}

uint8_t GetKeyOrClick(bool wait, uint8_t leftKey, uint8_t rightKey) {
  uint8_t code = InputNone;
  if (wait && MousePresent) {
    // Only releases from now on count.
    MouseGetRelease(0, MouseReport);
    MouseGetRelease(1, MouseReport);
  }
  do {
    if (platform::KeyPressed()) code = platform::ReadKey();
    if (MousePresent) {
      MouseGetRelease(0, MouseReport);
      if (MouseReport.count != 0) code = leftKey;
      MouseGetRelease(1, MouseReport);
      if (MouseReport.count != 0) code = rightKey;
    }
  } while (wait && code == InputNone);
  return code;
}

void ResetMouseInputState() {
  MousePresent = false;
  MouseReport = MouseRecord{};
}

}  // namespace textui
