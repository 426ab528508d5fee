/*
 * Drives textui::MenuBar with scripted keys, clicks and pointer movements, and checks the item
 * returned, the cursor, the colours and the screen. Input is queued before the call, because the
 * bar waits inside it until something ends the choice. Screen tests take a picture of the painted
 * screen first, and ExpectedBar lays the bar over it, so a stray change on any other row shows up
 * as well.
 */
#include "textui/menu_bar.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "textui/input_codes.h"
#include "textui/mouse_input.h"
#include "textui_fixture.h"

namespace {

using textui::MenuItemText;
using textui_test::Attr;
using textui_test::Screen;

// The empty eighth text ends the list, so End and wrapping stop at item 7. Each item takes a
// leading blank plus its text with the trailing blank: "Generate " is 1 + 9 columns, which puts
// the next item at column 11.
const std::array<MenuItemText, 8> MainMenu = {"Generate ", "Display ",  "Randomize ", "View ",
                                              "Edge ",     "Settings ", "Quit ",      ""};
// Where each item's leading blank stands on the bar, and the column after the last.
constexpr std::array<int, 8> ItemColumn = {1, 11, 20, 31, 37, 43, 53, 59};

class MenuBarTest : public textui_test::TextUiTest {
 protected:
  // The bar on row 1 as it is drawn with the given item selected.
  static Screen ExpectedBar(Screen screen, int selected, uint8_t box = Attr(0, 15),
                            uint8_t highlight = Attr(15, 0)) {
    // The whole row gets the box colour first and the items go over it. The selected item's
    // highlight covers its blanks on both sides too, columns 1 to 10 for item 1.
    screen.Run(1, 1, ' ', 80, box);
    for (int k = 1; k <= 7; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const uint8_t attribute = k == selected ? highlight : box;
      screen.Put(ItemColumn[i], 1, ' ', attribute);
      screen.Text(ItemColumn[i] + 1, 1, MainMenu[i].view(), attribute);
    }
    return screen;
  }
  static void Click(platform::MouseButton button) {
    platform::MouseButtonChange(button, true);
    platform::MouseButtonChange(button, false);
  }
  // Items count from 1, and the added column steps over the leading blank to the first letter:
  // item 7 gives 53 + 1 = 54.
  static int SelectedColumn(int item) { return ItemColumn[static_cast<std::size_t>(item - 1)] + 1; }
};

TEST_F(MenuBarTest, MainMenuWithDefaultOne) {
  PaintScreen();
  const Screen painted = Screen::Now();
  Screen waiting;
  // The bar can only be looked at while it waits, so this step copies the screen and then types
  // the Enter that lets the call return.
  host.AtNextWait([&] {
    waiting = Screen::Now();
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 1);
    host.Type("{Enter}");
  });
  EXPECT_EQ(textui::MenuBar(1, 1, MainMenu), 1);

  const Screen expected = ExpectedBar(painted, 1);
  EXPECT_EQ(expected.DiffersFrom(waiting), "");
  EXPECT_EQ(waiting.Char(58, 1), ' ');  // the bar's text ends in column 58
  EXPECT_EQ(waiting.Char(57, 1), 't');
  EXPECT_EQ(waiting.Attribute(10, 1), Attr(15, 0));
  EXPECT_EQ(waiting.Attribute(11, 1), Attr(0, 15));
  EXPECT_EQ(platform::TextAttribute(), Attr(0, 15));
}

TEST_F(MenuBarTest, KeysAndPointerMoveTheSelection) {
  struct Case {
    const char* script;
    int16_t start;
    uint8_t result;
  };
  // Each result follows from the start item: from 2, Right, Right and Left pass 3, 4 and 3, and
  // Enter returns 3. Movements stand in a step apart from the Enter that follows, since a key in
  // the same poll would win over them.
  const Case cases[] = {
      {"{Enter}", 4, 4},
      {"{Left}{Enter}", 1, 7},  // wraps round
      {"{Right}{Enter}", 7, 1},
      {"{Right}{Right}{Left}{Enter}", 2, 3},
      {"{Home}{Enter}", 5, 1},
      {"{End}{Enter}", 2, 7},
      {"{Char 254}{Enter}", 6, 7},  // next, with wrap-around
      {"{Char 254}{Enter}", 7, 1},
      {"{Ctrl+F10}{Enter}", 4, 1},  // scan 103 upper-cased is Home
      {"{Alt+F4}{Enter}", 4, 3},    // 107: Left
      {"{Alt+F6}{Enter}", 4, 5},    // 109: Right
      {"{Alt+F8}{Enter}", 4, 7},    // 111: End
      {"{MouseRight 2}|{Enter}", 1, 2},
      {"{MouseRight 2}|{MouseRight 2}|{Enter}", 1, 3},  // the pointer went home in between
      {"{MouseRight 1}|{Enter}", 1, 1},                 // one column is not a movement
      {"{MouseRight 2}|{Enter}", 7, 7},                 // stays at the last item
      {"{MouseLeft 2}|{Enter}", 1, 1},                  // stays at the first
      {"{MouseLeft 3}|{Enter}", 4, 3},
      {"{MouseDown 5}|{Enter}", 4, 4},  // up and down mean nothing here
      {"{Right}{Click}", 1, 2},         // the left button is Enter
      {"{RightClick}", 3, textui::InputNone},
      {"{Esc}", 3, textui::InputNone},
      {"x{F1}{Up}{Tab}{Enter}", 2, 2},  // codes without a meaning are ignored
      {"q", 2, 7},                      // hot key: no Enter needed
      {"{Right}D", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TypeInSteps(c.script);
    EXPECT_EQ(textui::MenuBar(1, c.start, MainMenu), c.result);
    // Input left over would mean that the bar returned before the script's end, perhaps with the
    // right item by chance.
    EXPECT_TRUE(host.ScriptUsedUp());
  }
}

// A key read in the same poll as a movement wins over it.
TEST_F(MenuBarTest, AKeyInThePollThatSeesAMovementWins) {
  // A motion of 16 is enough to move the selection one item to the right, so a result of 1 shows
  // that Enter was taken and the movement dropped.
  host.AtNextWait([] {
    platform::MouseMotion(16, 0);
    platform::PushKey({13, 0x1C});
  });
  EXPECT_EQ(textui::MenuBar(1, 1, MainMenu), 1);
}

TEST_F(MenuBarTest, HotKeyRedrawsTheBarWithItsItem) {
  PaintScreen();
  const Screen painted = Screen::Now();
  host.Type("q");
  EXPECT_EQ(textui::MenuBar(1, 1, MainMenu), 7);
  EXPECT_SCREEN(ExpectedBar(painted, 7));
  EXPECT_EQ(CursorColumn(), SelectedColumn(7));
}

TEST_F(MenuBarTest, LastOfSeveralMatchingItemsIsPicked) {
  // Items 1 and 2 both start with A; a search that stopped at the first match would return 1.
  const std::array<MenuItemText, 4> items = {"Alpha ", "Apple ", "Beta ", ""};
  host.Type("a");
  EXPECT_EQ(textui::MenuBar(1, 3, items), 2);
}

TEST_F(MenuBarTest, DrawOnlyDefaultReturnsWithoutReadingInput) {
  PaintScreen();
  const Screen painted = Screen::Now();
  // This hot key would select item 7 if it were read. It must still be in the buffer after the
  // call.
  platform::PushKey({'q', 0x10});
  // 131 is 128 + 3: item 3 is drawn as selected and returned at once, with no wait for input.
  EXPECT_EQ(textui::MenuBar(1, 131, MainMenu), 3);
  EXPECT_SCREEN(ExpectedBar(painted, 3));
  EXPECT_EQ(CursorColumn(), SelectedColumn(3));
  EXPECT_TRUE(platform::KeyBuffered());
}

TEST_F(MenuBarTest, EscLeavesTheBarWithTheLastSelection) {
  PaintScreen();
  const Screen painted = Screen::Now();
  // Colours set after the picture was taken, so the bar must use the current ones and leave the
  // rest of the screen in the old.
  textui::SetBoxColors(15, 1, 0);
  textui::SetHighlightColors(14, 5);
  host.Type("{Right}{Right}{Esc}");
  // Two steps from 4 lead to 6. Esc returns InputNone instead of the item, yet the bar and the
  // cursor stay at 6.
  EXPECT_EQ(textui::MenuBar(1, 4, MainMenu), textui::InputNone);
  EXPECT_SCREEN(ExpectedBar(painted, 6, Attr(15, 1), Attr(14, 5)));
  EXPECT_EQ(CursorColumn(), SelectedColumn(6));
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(platform::TextAttribute(), Attr(15, 1));
}

TEST_F(MenuBarTest, ClickBeforeTheBarDoesNotCount) {
  // Made before the call, this click would act as Enter and return 1 if the bar did not discard
  // it.
  Click(platform::MouseButton::Left);
  host.Type("{Right}{Enter}");
  EXPECT_EQ(textui::MenuBar(1, 1, MainMenu), 2);
}

TEST_F(MenuBarTest, WithinOnePollTheLaterSourceWins) {
  using platform::MouseButton;
  struct Case {
    const char* name;
    bool left, right;
    int dx;
    bool key;
    uint8_t result;  // 0: the code moved the selection, and Enter then returns it
    int16_t moved_to;
  };
  // Each case starts at item 3. The right release beats the left one, which would have returned 3;
  // the movement beats the right button and leads to 4; the Left key beats the movement and leads
  // to 2.
  const Case cases[] = {
      {"left and right releases", true, true, 0, false, textui::InputNone, 0},
      {"movement over the right button", false, true, 16, false, 0, 4},
      {"key over a movement", false, false, 16, true, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InjectWithinOnePoll([&] {
      if (c.left) Click(MouseButton::Left);
      if (c.right) Click(MouseButton::Right);
      if (c.dx != 0) platform::MouseMotion(c.dx, 0);
      if (c.key) platform::PushKey({0, textui::ScanLeft});
    });
    // A movement or an arrow key only moves the selection and the bar waits on, so an Enter is
    // needed to end the call and reveal where it stands.
    if (c.result == 0) host.AtNextWait([&] { host.Type("{Enter}"); });
    const uint8_t result = textui::MenuBar(1, 3, MainMenu);
    EXPECT_EQ(result, c.result != 0 ? c.result : c.moved_to);
  }
}

TEST_F(MenuBarTest, WithoutAMouseTheKeyboardAloneDrives) {
  platform::MachineSettings no_mouse;
  no_mouse.mouse = false;
  PowerOn(no_mouse);
  // The text interface is set up again after PowerOn, so that it starts on the machine without a
  // mouse.
  textui::InitTextUi();
  // Only the two Rights count, taking 1 to 3. A click that counted would have ended the choice
  // before the second.
  TypeInSteps("{Right}{MouseRight 4}|{Click}{Right}{Enter}");
  EXPECT_EQ(textui::MenuBar(1, 1, MainMenu), 3);
}

TEST_F(MenuBarTest, CountingStopsAtTheEndOfAFullMenu) {
  // With no empty text to end the list, the length of the array must end it. End goes to the last
  // item counted, so the result gives the count: 8 here and 3 below.
  const std::array<MenuItemText, 8> full = {"A ", "B ", "C ", "D ", "E ", "F ", "G ", "H "};
  host.Type("{End}{Enter}");
  EXPECT_EQ(textui::MenuBar(2, 1, full), 8);
  const std::array<MenuItemText, 3> short_span = {"One ", "Two ", "Six "};  // no empty slot
  host.Type("{End}{Enter}");
  EXPECT_EQ(textui::MenuBar(2, 1, short_span), 3);
}

}  // namespace
