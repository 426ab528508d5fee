/*
 * Puts the mouse driver's interrupt 33h calls behind small functions and builds on them the waits
 * that merge keyboard and mouse into one byte code. A menu calls WaitForMenuCode for a code, then
 * hands it to MoveSelection, which turns it into a new selection. The waits share
 * TextUi.MouseReport, which each driver query overwrites, so a count must be tested before the
 * next query.
 */
#include "textui/mouse_input.h"

#include "platform/bios.h"
#include "platform/console.h"
#include "textui/input_codes.h"
#include "textui/state.h"

namespace textui {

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

// The driver clears a button's release count as it reports it, so a click is seen by one call
// only; DiscardReleases relies on this.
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

void DiscardReleases() {
  if (!TextUi.MousePresent) return;
  MouseGetRelease(0, TextUi.MouseReport);
  MouseGetRelease(1, TextUi.MouseReport);
}

uint8_t GetKeyOrClick(bool wait, uint8_t leftKey, uint8_t rightKey) {
  uint8_t code = InputNone;
  if (wait) DiscardReleases();  // only releases from now on count
  // Runs once even without wait, which makes it a plain poll. A release found in the same pass
  // replaces a key already read, and the right button replaces the left.
  do {
    if (platform::KeyPressed()) code = platform::ReadKey();
    if (TextUi.MousePresent) {
      MouseGetRelease(0, TextUi.MouseReport);
      if (TextUi.MouseReport.count != 0) code = leftKey;
      MouseGetRelease(1, TextUi.MouseReport);
      if (TextUi.MouseReport.count != 0) code = rightKey;
    }
  } while (wait && code == InputNone);
  return code;
}

namespace {

// How far the pointer has to move from home to count, in driver units. The
// driver reports whole cells (8 units): two columns across, one row down.
constexpr int AcrossThreshold = 8;
// With steps of 8 units, one row (8 > 4) counts, but one column (8 > 8 is false) does not; two
// columns (16) do.
constexpr int DownThreshold = 4;

void SendPointerHome() { MouseSetPosition(PointerHomeX, PointerHomeY); }

// What the pointer's position says, or InputNone while it is near home.
uint8_t PointerMovement(PointerAxis axis) {
  MouseGetPosition(TextUi.MouseReport);
  // Taken as int so that left and up come out negative: x = 296 gives -16, a move left.
  const int from_home = axis == PointerAxis::Across ? TextUi.MouseReport.x - PointerHomeX
                                                    : TextUi.MouseReport.y - PointerHomeY;
  const int threshold = axis == PointerAxis::Across ? AcrossThreshold : DownThreshold;
  uint8_t code = InputNone;
  if (from_home > threshold) {
    code = axis == PointerAxis::Across ? PointerRight : PointerDown;
  } else if (-from_home > threshold) {
    code = axis == PointerAxis::Across ? PointerLeft : PointerUp;
  }
  // Without the return home the same displacement would be reported again on the next poll.
  if (code != InputNone) SendPointerHome();
  return code;
}

}  // namespace

uint8_t WaitForMenuCode(PointerAxis axis) {
  uint8_t code = InputNone;
  if (TextUi.MousePresent) SendPointerHome();
  while (code == InputNone) {
    if (TextUi.MousePresent) {
      MouseGetRelease(0, TextUi.MouseReport);
      if (TextUi.MouseReport.count != 0) code = EnterKey;
      MouseGetRelease(1, TextUi.MouseReport);
      if (TextUi.MouseReport.count != 0) code = EscKey;
      if (const uint8_t moved = PointerMovement(axis); moved != InputNone) code = moved;
    }
    if (platform::KeyPressed()) code = UpperCased(platform::ReadKey());
  }
  return code;
}

// With 5 items and selection 5, NextWrap or the forward arrow gives 1, while the pointer's forward
// code stays at 5.
int16_t MoveSelection(uint8_t code, PointerAxis axis, int16_t selection, int16_t count) {
  const bool across = axis == PointerAxis::Across;
  const auto next = static_cast<int16_t>(selection < count ? selection + 1 : 1);
  const auto previous = static_cast<int16_t>(selection > 1 ? selection - 1 : count);
  if (code == NextWrap) return next;
  if (code == (across ? PointerRight : PointerDown)) return selection < count ? next : selection;
  if (code == (across ? PointerLeft : PointerUp)) return selection > 1 ? previous : selection;
  if (code != ExtendedKey) return selection;
  // The key's second byte is still waiting, and is taken here so the next wait won't read it as a
  // key.
  const uint8_t scan = UpperCased(platform::ReadKey());
  if (scan == (across ? ScanRight : ScanDown)) return next;
  if (scan == (across ? ScanLeft : ScanUp)) return previous;
  if (scan == ScanHome) return 1;
  if (scan == ScanEnd) return count;
  return selection;
}

}  // namespace textui
