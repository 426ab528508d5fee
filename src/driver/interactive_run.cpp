#include "driver/interactive_run.h"

#include <string>

#include "display/palette.h"
#include "driver/main_loop.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "textui/input_codes.h"
#include "textui/message_box.h"
#include "textui/mouse_input.h"
#include "textui/text_screen.h"

namespace driver {

const std::array<textui::ShortString<20>, 5> CoprocessorBanner = {
    "", "8087 Version", "80287 Version", "80387 Version", "80487 Version"};

const std::string_view SplashCreditFirst = "Random terrain by midpoint displacement";
const std::string_view SplashCreditSecond = "Made by the Ombrith authors";
const std::string_view ExitCredit = "Ombrith 1.0, made by the Ombrith authors";

// Twelve lines: five on copying and giving back, an empty line, the amount,
// an empty line, the makers and where the project lives, and an empty line.
// The whole text fits a message's 255 characters, and every line stays
// within 50, so the box keeps its place at column 22.
const std::string_view DistributionNotice =
    "Ombrith is free: copy it, pass it\\"
    "on to anyone, free of charge.\\"
    "If you like it, give back\\"
    "a bug report, a patch, or a\\"
    "landscape worth sharing.\\"
    "\\"
    "Suggested amount: none. It's free.\\"
    "\\"
    "The Ombrith authors\\"
    "at the Ombrith repository\\"
    "and its issue tracker.\\";

namespace {

constexpr uint8_t MenuBackground = 176;  // the light shade

// Waits for any key or click. An extended key arrives as 0 and its scan
// code, and both are read here.
void WaitForAnyKey(uint8_t click) {
  while (textui::GetKeyOrClick(true, click, click) == textui::ExtendedKey) {}
}

void ShowSplash() {
  textui::CursorControl(0);
  platform::SetTextColor(1);
  platform::SetBackColor(11);
  platform::ClearWindow();
  textui::FillScreen(MenuBackground);
  textui::PushScreen();
  textui::SetBoxColors(15, 2, 0);
  textui::ShowMessage(-1, -1, SplashText(), true);
  display::BuildPalette();
  WaitForAnyKey(textui::EnterKey);
  textui::PopScreen();
}

void ShowExitScreen() {
  platform::SetTextColor(1);
  platform::SetBackColor(15);
  platform::MoveCursor(1, 1);
  platform::WriteText(std::string(80, ' '));
  platform::MoveCursor(26, 1);
  platform::WriteText(ExitCredit);
  textui::ShowMessage(22, 6, DistributionNotice, true);
  textui::Beep(440);
  WaitForAnyKey(textui::EscKey);
  textui::SetBoxColors(15, 2, 0);
  textui::ShowMessage(22, 6, " \\BYE\\ ", false);
  platform::Delay(500);
}

}  // namespace

textui::ShortString<255> SplashText() {
  textui::ShortString<255> text = " O M B R I T H \\\\Version 1.0\\\\";
  text.Append(SplashCreditFirst);
  text.Append("\\\\");
  text.Append(SplashCreditSecond);
  text.Append("\\\\");
  text.Append(CoprocessorBanner[platform::CoprocessorKind()].view());
  text.Append('\\');
  return text;
}

void RunInteractive() {
  ShowSplash();
  RunMainLoop();
  ShowExitScreen();
}

}  // namespace driver
