/*
 * Checks how mouse and keyboard input merge into single byte codes. The tests inject button
 * changes and keys, either before a call or while it waits, and look at the code that
 * GetKeyOrClick or WaitForMenuCode returns. GetKeyOrClick takes a wait flag, then the code for a
 * left click and the code for a right click. Timing matters throughout: a wait discards clicks
 * made before it began, while a call without waiting still reports them.
 */
#include "textui/mouse_input.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "textui/input_codes.h"
#include "textui/state.h"
#include "textui_fixture.h"

namespace {

using platform::MouseButton;

class MouseInputTest : public textui_test::TextUiTest {
 protected:
  static void Click(MouseButton button) {
    platform::MouseButtonChange(button, true);
    platform::MouseButtonChange(button, false);
  }
};

TEST_F(MouseInputTest, DriverCallsPassWhatTheDriverReturns) {
  ASSERT_TRUE(textui::TextUi.MousePresent);
  textui::MouseSetPosition(100, 50);
  platform::MouseButtonChange(MouseButton::Right, true);
  // A marker value: it must survive the position query and be overwritten by the release query
  // below.
  textui::TextUi.MouseReport.count = 7;
  textui::MouseGetPosition(textui::TextUi.MouseReport);
  // Cells are 8 units wide and high, so 100 becomes 12 * 8 = 96 and 50 becomes 6 * 8 = 48.
  EXPECT_EQ(textui::TextUi.MouseReport.x, 96);  // whole cells in text mode
  EXPECT_EQ(textui::TextUi.MouseReport.y, 48);
  EXPECT_EQ(textui::TextUi.MouseReport.buttons, 2);
  EXPECT_EQ(textui::TextUi.MouseReport.count, 7);  // position queries leave the count alone

  platform::MouseButtonChange(MouseButton::Right, false);
  textui::MouseGetRelease(1, textui::TextUi.MouseReport);
  EXPECT_EQ(textui::TextUi.MouseReport.count, 1);
  EXPECT_EQ(textui::TextUi.MouseReport.buttons, 0);
  EXPECT_EQ(textui::TextUi.MouseReport.x, 96);
  textui::MouseGetRelease(1, textui::TextUi.MouseReport);
  EXPECT_EQ(textui::TextUi.MouseReport.count, 0);  // the driver counts afresh after a query
}

TEST_F(MouseInputTest, WithoutAMouseOnlyKeysCount) {
  platform::MachineSettings no_mouse;
  no_mouse.mouse = false;
  PowerOn(no_mouse);
  // PowerOn changes the machine, so the mouse has to be looked for again before MousePresent can
  // be trusted to match it.
  textui::InitTextUi();
  EXPECT_FALSE(textui::TextUi.MousePresent);
  host.Type("a");
  EXPECT_EQ(textui::GetKeyOrClick(true, 13, 13), 'a');  // as read: no case change
}

TEST_F(MouseInputTest, ReleaseBeforeAWaitDoesNotCountButWithoutWaitItDoes) {
  Click(MouseButton::Left);
  host.Type("k");
  EXPECT_EQ(textui::GetKeyOrClick(true, 13, 27), 'k');

  Click(MouseButton::Left);
  EXPECT_EQ(textui::GetKeyOrClick(false, 13, 27), 13);
}

TEST_F(MouseInputTest, WithinOnePassRightBeatsLeftAndAReleaseEatsTheKey) {
  Click(MouseButton::Left);
  Click(MouseButton::Right);
  EXPECT_EQ(textui::GetKeyOrClick(false, 1, 2), 2);

  // The key is buffered before the click, yet the click's code wins. The pass reads both and can
  // return just one, so the key does not wait for the next call.
  platform::PushKey({'k', 0x25});
  Click(MouseButton::Left);
  EXPECT_EQ(textui::GetKeyOrClick(false, 13, 27), 13);
  EXPECT_FALSE(platform::KeyBuffered());  // read in the same pass, and lost
}

TEST_F(MouseInputTest, BothButtonsDuringAWaitGiveTheRightKey) {
  // The clicks are made from inside the wait; made before the call they would be discarded and the
  // wait would go on.
  host.AtNextWait([] {
    Click(MouseButton::Left);
    Click(MouseButton::Right);
  });
  EXPECT_EQ(textui::GetKeyOrClick(true, 13, 27), 27);
}

TEST_F(MouseInputTest, ClickDuringAWaitGivesItsCode) {
  // The pause lets the wait begin before the click arrives, for the same reason.
  host.Type("{Wait 500}{Click}");
  EXPECT_EQ(textui::GetKeyOrClick(true, 13, 27), 13);
}

TEST_F(MouseInputTest, NothingPendingWithoutWaitGives255AtOnce) {
  EXPECT_EQ(textui::GetKeyOrClick(false, 13, 27), textui::InputNone);
}

TEST_F(MouseInputTest, Key255IsIgnoredWhileWaitingAndReturnedWithout) {
  host.Type("{Char 255}x");
  EXPECT_EQ(textui::GetKeyOrClick(true, 13, 27), 'x');
  platform::PushKey({255, 0});
  // The result alone cannot tell a key of 255 from no input, as both give 255. The empty buffer
  // below shows that the key was really read.
  EXPECT_EQ(textui::GetKeyOrClick(false, 13, 27), 255);
  EXPECT_FALSE(platform::KeyBuffered());
}

TEST_F(MouseInputTest, RepeatingOnZeroStepsOverTheExtendedKeyPrefix) {
  host.Type("{F1}");
  uint8_t code = 0;
  int calls = 0;
  // An extended key arrives as 0 followed by its scan code. A caller that repeats on 0 gets 59 for
  // F1 on the second call, and cannot tell it from a typed character 59.
  do {
    code = textui::GetKeyOrClick(true, 13, 13);
    ++calls;
  } while (code == 0);
  EXPECT_EQ(code, 59);
  EXPECT_EQ(calls, 2);
}

TEST_F(MouseInputTest, MenuWaitTakesMovementsFromHomeAlongItsAxis) {
  struct Case {
    const char* script;
    textui::PointerAxis axis;
    uint8_t code;
  };
  // Movement is measured from the home position: two columns across or one row down are needed. In
  // the third case the pointer goes to +1, back to 0 and then to -2, so it reports left; a
  // threshold of one column would have reported right.
  const Case cases[] = {
      {"{MouseRight 2}", textui::PointerAxis::Across, textui::PointerRight},
      {"{MouseLeft 2}", textui::PointerAxis::Across, textui::PointerLeft},
      {"{MouseRight 1}{MouseLeft 1}{MouseLeft 2}", textui::PointerAxis::Across,
       textui::PointerLeft},  // one column is not enough
      {"{MouseDown 1}", textui::PointerAxis::Down, textui::PointerDown},
      {"{MouseUp 1}", textui::PointerAxis::Down, textui::PointerUp},
      {"{MouseDown 3}{Enter}", textui::PointerAxis::Across,
       textui::EnterKey},  // the other axis does not count
      {"{Click}", textui::PointerAxis::Down, textui::EnterKey},
      {"{RightClick}", textui::PointerAxis::Down, textui::EscKey},
      {"q", textui::PointerAxis::Down, 'Q'},
      {"{Left}", textui::PointerAxis::Across, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    host.Type(c.script);
    const uint8_t code = textui::WaitForMenuCode(c.axis);
    EXPECT_EQ(code, c.code);
    // The scan code is still buffered after the 0 and has to be read here, or the next case would
    // take it as its input.
    if (code == textui::ExtendedKey) {
      EXPECT_EQ(platform::ReadKey(), textui::ScanLeft);
    }
    if (code >= textui::PointerRight && code <= textui::PointerDown) {
      EXPECT_EQ(platform::Mouse().x,
                textui::PointerHomeX);  // a counted movement sends the pointer home
      EXPECT_EQ(platform::Mouse().y, textui::PointerHomeY);
    }
  }
}

}  // namespace
